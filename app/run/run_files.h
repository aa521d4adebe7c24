// The input script a run reads before its first frame: through the bounded reader of outside
// files, parsed whole, or refused with one line. (What a run may write is the output rule's:
// engine/services/output_paths.h.)
#pragma once

#include "app/run/script.h"

#include <optional>
#include <string>

namespace recess::app {

// The script in `file`, or nothing with the one line that says why in `error`.
std::optional<ParsedScript> read_input_script(const std::string& file, std::string* error);

}  // namespace recess::app
