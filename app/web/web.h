// The page platform: the game in a browser page, on a WebGL2 canvas, with touch, mouse and keys
// from the page, sound through Web Audio, and the data folder in browser storage. The browser
// calls the run (app/run) once per animation frame, with the animation frame's clock; with
// `speed` the run plays several game frames per animation frame (the bots' fast ring).
// No threads anywhere (a page needs cross-origin isolation for them).
// Depends on emscripten's html5.h, WebGL2 and Web Audio; the engine never sees them.
#pragma once

#include "app/run/run.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recess::web {

// The page's query string, decoded, in its order (the options of the run: query_options.h);
// nothing when its pairs take more than kQueryLimit bytes.
inline constexpr int kQueryLimit = 1 << 16;
std::optional<std::vector<std::pair<std::string, std::string>>> query_pairs();

// A note that does not stop the game, shown on the page for a few seconds (and on the console).
void notice(const std::string& text);

// Starts the page's frame loop on the scene the SceneManager holds; never returns (the browser
// calls the loop from then on). When the run ends its last frame stays on the canvas.
// `run` must live as long as the page.
[[noreturn]] void run(app::Run& run);

}  // namespace recess::web
