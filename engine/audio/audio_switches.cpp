/*
 * Both switches travel as one copied value, so changing one means get, edit, set.
 */
#include "engine/audio/audio_switches.h"

namespace recess::audio_switches {

namespace {
Switches& current() {
  static Switches s;
  return s;
}
}  // namespace

Switches get() { return current(); }
void set(Switches switches) { current() = switches; }

}  // namespace recess::audio_switches
