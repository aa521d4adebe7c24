#include "app/run/query_options.h"

#include "app/run/command_line.h"
#include "engine/core/excerpt.h"

namespace recess::app {

namespace {
// A key or value as the address shows it, in double quotes, cut short and escaped.
std::string quoted(const std::string& text) {
  const std::string single = quoted_excerpt(text);  // 'text', or 'text'... (N bytes) when cut
  const bool cut = single.size() > 7 && single.compare(single.size() - 7, 7, " bytes)") == 0;
  const std::size_t end = cut ? single.rfind("'...") : single.size() - 1;
  return "\"" + single.substr(1, end - 1) + "\"" + single.substr(end + 1);
}
}  // namespace

QueryArguments arguments_from_query(const std::vector<std::pair<std::string, std::string>>& pairs) {
  QueryArguments out;
  for (const auto& [key, value] : pairs) {
    const std::string name = "--" + (key == "bench" ? std::string("bench-frames") : key);
    switch (key.empty() || key[0] == '-' ? OptionShape::Unknown : option_shape(name)) {
      case OptionShape::Unknown:
        out.warnings.push_back("The address has " + quoted(key) + ", which the game does not know: it is ignored.");
        break;
      case OptionShape::Flag:
        if (value.empty() || value == "1" || value == "true") {
          out.arguments.push_back(name);
        } else if (value != "0" && value != "false") {
          out.warnings.push_back(quoted(key + "=" + value) + " is not understood (use " + quoted(key) + " or " +
                                 quoted(key + "=1") + "): it is left off.");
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
