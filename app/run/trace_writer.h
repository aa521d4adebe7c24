// The trace: JSON lines, each with "t" (run seconds, 3 decimals), "frame" and "type", written
// and flushed one by one, so a run that is killed leaves a readable trace up to that moment.
// It collects the engine's trace events and log lines (errors as type "error"). A write that
// fails (a full disk, a file size limit) is reported once on stderr and marks the trace failed;
// the run then ends with the status 1 rather than go on with a trace cut short.
#pragma once

#include "engine/scene/scene.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace recess::app {

class TraceWriter {
 public:
  // "-" writes to standard output; an empty path writes nothing.
  explicit TraceWriter(const std::string& path);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool ok() const { return out_ != nullptr || path_.empty(); }
  // Whether a write has failed (from then on nothing more is written).
  bool failed() const { return failed_.load(); }
  void set_clock(double t, std::uint64_t frame) {
    t_ = t;
    frame_ = frame;
  }
  void write(const std::string& type, const nlohmann::json& fields);
  void dump_state(const Scene& scene);

 private:
  std::string path_;
  std::FILE* out_ = nullptr;
  bool owns_ = false;
  int log_sink_ = 0;
  double t_ = 0;
  std::uint64_t frame_ = 0;
  std::mutex mutex_;
  std::atomic<bool> failed_{false};
};

// What a player would see of a scene: every active object with name, tag, world position and
// rotation, label texts, image fill and colour, canvas group alpha.
nlohmann::json scene_state(const Scene& scene);

}  // namespace recess::app
