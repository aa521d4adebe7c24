/*
 * Plays a run on a platform that shows nothing and supplies no input. The loop calls Run::frame
 * until it returns false, and Run::finish gives the exit status. The platform's one real task is
 * the optional sound recording, which follows the run's time.
 */
#include "app/headless/headless.h"

#include "app/audio/mix_recorder.h"
#include "engine/core/excerpt.h"
#include "engine/core/log.h"

#include <cstdio>
#include <optional>
#include <string>

namespace recess::app {

namespace {

class Headless final : public Platform {
 public:
  // The recorder is made here so that ready() can report a bad file before the first frame.
  explicit Headless(const std::string& mix_file) : mix_file_(mix_file) {
    if (!mix_file_.empty()) mix_.emplace(mix_file_);
  }
  bool ready() const { return !mix_ || mix_->ok(); }

  bool draws() const override { return false; }
  double clock() override { return 0; }  // unused: the run steps 1 / fps
  PlatformInput input() override { return {}; }
  // Without --mix there is nothing to record, and that counts as success.
  bool stepped(Scene* scene, double until) override {
    if (!mix_ || mix_->follow(scene, until)) return true;
    log::error("--mix: couldn't write " + quoted_path(mix_file_));
    return false;
  }
  bool close() override {
    if (!mix_ || mix_->finish()) return true;
    log::error("--mix: couldn't write " + quoted_path(mix_file_));
    return false;
  }

 private:
  std::string mix_file_;
  std::optional<audio::MixRecorder> mix_;
};

}  // namespace

int run_headless(Run& run) {
  Headless platform(run.options().mix_file);
  if (!platform.ready()) {
    std::fprintf(stderr, "recess: --mix: couldn't write %s\n", quoted_path(run.options().mix_file).c_str());
    return 2;
  }
  while (run.frame(platform)) {
  }
  return run.finish(platform);
}

}  // namespace recess::app
