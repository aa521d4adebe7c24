/*
 * Writes a run's trace as one JSON object per line and builds the scene snapshot for its state
 * lines. Once the output is open, the constructor registers two sinks, one for trace events and
 * one for log lines; both end in `write`, which stamps the line with the clock last given to
 * `set_clock`. The first failed write sets a flag that stops later ones.
 */
#include "app/run/trace_writer.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/ui.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace recess::app {

namespace {
// Rounding happens in double, so 0.1f is written as 0.1 and not as 0.10000000149011612.
nlohmann::json vec(Vec3 v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}
nlohmann::json color(const Color& c) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  return nlohmann::json::array({r(c.r), r(c.g), r(c.b), r(c.a)});
}
}  // namespace

TraceWriter::TraceWriter(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  if (path_ == "-") {
    out_ = stdout;
  } else {
    out_ = std::fopen(path_.c_str(), "w");
    owns_ = true;
  }
  if (!out_) return;
  trace::set_sink([this](const std::string& type, const nlohmann::json& f) { write(type, f); });
  log_sink_ = log::add_sink([this](log::Level level, std::string_view text) {
    write(level == log::Level::Error ? "error" : "log", {{"text", std::string(text)}});
  });
}

TraceWriter::~TraceWriter() {
  // Both sinks hold `this` and write through `out_`, so they are removed before the file closes.
  if (log_sink_) log::remove_sink(log_sink_);
  if (out_) trace::set_sink({});
  if (owns_ && out_) std::fclose(out_);
}

void TraceWriter::write(const std::string& type, const nlohmann::json& fields) {
  if (!out_) return;
  // The ordered type keeps t, frame and type at the front of the line; a field with one of those
  // names would replace its value.
  nlohmann::ordered_json line;
  line["t"] = std::round(t_ * 1000.0) / 1000.0;
  line["frame"] = frame_;
  line["type"] = type;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Bytes that are not valid UTF-8 become the replacement character; the default handler would
  // throw instead.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // One lock spans the check, the write and the flush, so lines do not interleave and a failure is
  // reported once.
  std::lock_guard lock(mutex_);
  if (failed_) return;
  errno = 0;
  if (std::fputs(text.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF || std::fflush(out_) != 0) {
    failed_ = true;
    // Straight to stderr: through the log it would come back here.
    std::fprintf(stderr, "recess: --trace: couldn't write %s: %s; stopping the run\n",
                 path_ == "-" ? "to standard output" : quoted_path(path_).c_str(),
                 errno ? std::strerror(errno) : "write error");
  }
}

void TraceWriter::dump_state(const Scene& scene) { write("state", {{"objects", scene_state(scene)}}); }

nlohmann::json scene_state(const Scene& scene) {
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || !o->active_in_hierarchy()) continue;
    nlohmann::json j;
    j["name"] = o->name();
    j["tag"] = o->tag();
    j["position"] = vec(o->transform().position());
    j["rotation"] = vec(o->transform().euler_angles_world());
    if (auto* t = o->get_component<Text>(); t && t->enabled()) j["text"] = t->text;
    // Both labels share one key, so on an object with both enabled this text wins.
    if (auto* t = o->get_component<WorldText>(); t && t->enabled()) j["text"] = t->text;
    if (auto* im = o->get_component<Image>(); im && im->enabled()) {
      j["fill"] = std::round(static_cast<double>(im->fill_amount) * 1000.0) / 1000.0;
      j["color"] = color(im->color);
    }
    if (auto* g = o->get_component<CanvasGroup>(); g && g->enabled())
      j["alpha"] = std::round(static_cast<double>(g->alpha) * 1000.0) / 1000.0;
    objects.push_back(std::move(j));
  }
  return objects;
}

}  // namespace recess::app
