#include "app/web/page_device.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/services/device.h"

#include <emscripten.h>

#include <algorithm>

namespace recess::web {

namespace {
// clang-format off
EM_JS(void, recess_js_vibrate, (int ms), { if (Module.recessVibrate) Module.recessVibrate(ms); });
EM_JS(void, recess_js_wake_lock, (int on), { if (Module.recessWakeLock) Module.recessWakeLock(!!on); });
// clang-format on
}  // namespace

int PageDevice::pulse_for(const std::string& clip) {
  if (clip == "gunshot") return 40;
  if (clip == "slap") return 30;
  if (clip == "crack" || clip == "break") return 60;
  return 0;
}

bool PageDevice::keeps_screen_on(const std::string& scene_name) {
  return !(scene_name.empty() || scene_name == "Splash" || scene_name == "Win" || scene_name == "Lose" ||
           scene_name == "NewScenesComing");
}

void PageDevice::set_hidden(bool hidden) {
  hidden_ = hidden;
  // The browser has let the lock go; it is asked for again when the page shows.
  if (!hidden && wake_) recess_js_wake_lock(1);
}

void PageDevice::frame(Scene* scene) {
  DeviceService& device = device::get();
  int pulse = 0;
  // The needle asks every frame it is held: one call with the newest length is enough.
  if (device.vibration_count() > vibrations_seen_) {
    vibrations_seen_ = device.vibration_count();
    if (!device.recent_vibrations().empty()) pulse = device.recent_vibrations().back().milliseconds;
  }
  if (scene) {
    double newest = sounds_seen_until_;
    for (AudioSource* s : scene->find_objects_of_type<AudioSource>()) {
      if (s->play_count() == 0 || s->started_at() <= sounds_seen_until_) continue;
      newest = std::max(newest, s->started_at());
      if (device.vibration_enabled()) pulse = std::max(pulse, pulse_for(s->clip));
    }
    sounds_seen_until_ = newest;
  }
  if (pulse > 0 && !hidden_) recess_js_vibrate(pulse);

  const bool wake = scene && keeps_screen_on(scene->name());
  if (wake != wake_) {
    wake_ = wake;
    recess_js_wake_lock(wake ? 1 : 0);
  }
}

}  // namespace recess::web
