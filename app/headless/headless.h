// The headless platform: the run on a virtual 1080 x 1920 screen that nothing draws, with no
// input of its own (the input script and the bots play), frame after frame as fast as the machine
// goes. Its clock is the run's fixed step. With --mix it hears the game: the mixer the window and
// the page play, pulled for exactly the run's time, written to a WAV file as the run goes.
#pragma once

#include "app/run/run.h"

namespace recess::app {

// Runs `run` to its end; returns the exit status (2 when the --mix file cannot be made).
int run_headless(Run& run);

}  // namespace recess::app
