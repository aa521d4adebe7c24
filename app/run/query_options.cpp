#include "app/run/query_options.h"

#include "app/run/command_line.h"
#include "engine/core/excerpt.h"

namespace recess::app {

QueryArguments arguments_from_query(const std::vector<std::pair<std::string, std::string>>& pairs) {
  QueryArguments out;
  for (const auto& [key, value] : pairs) {
    const std::string name = "--" + (key == "bench" ? std::string("bench-frames") : key);
    switch (key.empty() || key[0] == '-' ? OptionShape::Unknown : option_shape(name)) {
      case OptionShape::Unknown:
        out.warnings.push_back("page: unknown query parameter " + quoted_excerpt(key) + " is ignored");
        break;
      case OptionShape::Flag:
        if (value.empty() || value == "1" || value == "true") {
          out.arguments.push_back(name);
        } else if (value != "0" && value != "false") {
          out.error = quoted_excerpt(key) + " takes no value, or 1, true, 0 or false; got " + quoted_excerpt(value);
          return out;
        }
        break;
      case OptionShape::Valued:
        // One token, so that no value ("--headless", "-5") is ever read as an option of its own.
        out.arguments.push_back(name + "=" + (key == "trace" && value == "console" ? "-" : value));
        break;
    }
  }
  return out;
}

}  // namespace recess::app
