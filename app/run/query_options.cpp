#include "app/run/query_options.h"

#include "app/run/command_line.h"
#include "engine/core/excerpt.h"

namespace recess::app {

namespace {
// A key or value as the address shows it: in double quotes, cut to 40 bytes ("..." inside the
// quotes), every byte that is not printable ASCII escaped.
std::string quoted(const std::string& text) {
  constexpr std::size_t kMax = 40;
  const std::string escaped = quoted_excerpt(std::string_view(text).substr(0, kMax), kMax);  // 'text'
  return "\"" + escaped.substr(1, escaped.size() - 2) + (text.size() > kMax ? "..." : "") + "\"";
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
