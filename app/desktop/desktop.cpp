// The desktop driver: window and GL context, the event pump, the frame loop with a monotonic
// clock, focus pause, sound, screenshots and the frame-time benchmark; see desktop.h.
#include "app/desktop/desktop.h"

#include "app/desktop/audio.h"
#include "app/desktop/pointer_input.h"
#include "app/desktop/quality.h"
#include "app/desktop/renderer.h"
#include "app/headless/input_feeder.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/scene/driver_hooks.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/services/settings.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace recess::app {

namespace {

bool write_screenshot(const std::string& file, int w, int h) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up, PNG rows top-down; and the window has no use for alpha.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
            pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
  if (!stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3)) {
    log::error("screenshot: cannot write " + file);
    return false;
  }
  log::info("screenshot: wrote " + file);
  return true;
}

// CPU time of the whole process, the rasterizer's threads included: on a shared machine it
// says more about what a frame costs than the wall clock does.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::clamp(p * static_cast<double>(v.size() - 1) + 0.5, 0.0,
                                                     static_cast<double>(v.size() - 1)));
  return v[i];
}

class Session {
 public:
  Session(const Options& o, const ParsedScript& script, TraceWriter* trace)
      : options_(o), feeder_(script, o.autoplay), trace_(trace) {}
  ~Session();
  int run();

 private:
  bool open_window();
  void pump_events();
  void set_focus(bool focused);

  const Options& options_;
  InputFeeder feeder_;
  TraceWriter* trace_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  desktop::PointerInput input_;
  desktop::Mixer mixer_;
  FrameLoop loop_;
  bool quit_ = false;
  bool screenshot_requested_ = false;
  int swap_interval_ = -2;
};

Session::~Session() {
  mixer_.close();  // before SDL_Quit takes the audio subsystem down
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Session::open_window() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::error(std::string("window: SDL does not start: ") + SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("Recess", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options_.width), std::max(1, options_.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 SDL_WINDOW_SHOWN);
  if (!window_) {
    log::error(std::string("window: cannot open: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

void Session::set_focus(bool focused) {
  // Only the focus reason is ours: a pause panel or an ad keeps the game paused on return.
  loop_.set_paused(FrameLoop::kFocus, !focused);
}

void Session::pump_events() {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const Vec2 wsize{static_cast<float>(ww), static_cast<float>(wh)};
  const Vec2 dsize{static_cast<float>(dw), static_cast<float>(dh)};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshot_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) set_focus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) set_focus(true);
        break;
      default:
        break;
    }
    input_.handle(e, wsize, dsize);
  }
}

int Session::run() {
  if (!open_window()) return 1;
  desktop::Renderer renderer;
  if (!renderer.init()) return 1;
  mixer_.open();
  // A packager's or benchmark's pick of the quality level, by index or name, before the game's.
  if (const std::string q = settings::get("render.quality"); !q.empty()) {
    const int by_name = rendering::quality_level_by_name(q);
    rendering::set_quality_level(by_name >= 0 ? by_name : std::atoi(q.c_str()));
  }

  const bool bench = options_.bench_frames > 0;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 t0 = SDL_GetPerformanceCounter();
  const auto clock = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - t0) / freq; };
  bool screenshot_done = options_.screenshot_file.empty();
  int screenshot_count = 0;
  std::vector<double> frame_ms, frame_cpu_ms;
  if (bench) frame_ms.reserve(static_cast<std::size_t>(options_.bench_frames));
  if (bench) frame_cpu_ms.reserve(static_cast<std::size_t>(options_.bench_frames));
  loop_.reset(0);
  std::uint64_t frame_index = 0;

  while (!quit_) {
    const double frame_start = clock();
    const double frame_cpu_start = bench ? process_cpu_seconds() : 0;
    pump_events();
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    Screen::set_size(dw, dh);

    const desktop::FramePacing pacing = desktop::current_pacing();
    const int interval = bench ? 0 : pacing.swap_interval;
    if (interval != swap_interval_) {
      // Adaptive sync where the driver has it, plain sync otherwise.
      if (interval != 1 || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(interval);
      swap_interval_ = interval;
    }

    // With --fixed-step, game time advances 1/fps a frame whatever the drawing costs, as headless.
    const double now = options_.fixed_step ? static_cast<double>(frame_index) / options_.fps : clock();
    ++frame_index;
    if (trace_) trace_->set_clock(now, frame_index - 1);
    InputSnapshot in = input_.take();
    const InputFeeder::Requests asked = feeder_.feed(now, in);
    // Through the hooks, so the ads overlay can pause the loop and take its input.
    driver_hooks::run_frame(loop_, now, in);
    // Sound stops whenever the game does: focus lost, an ad on screen, the pause panel.
    mixer_.set_paused(loop_.paused());
    if (asked.dump && trace_ && SceneManager::get().active())
      trace_->dump_state(*SceneManager::get().active());
    if (asked.quit) quit_ = true;
    Scene* scene = SceneManager::get().active();
    mixer_.sync(scene);
    renderer.draw(scene, dw, dh, desktop::render_plan(rendering::quality()), Time::delta_time());

    const double shot_clock = options_.fixed_step ? now : clock();
    if (!screenshot_done && options_.screenshot_at >= 0 && shot_clock >= options_.screenshot_at) {
      screenshot_done = true;
      write_screenshot(options_.screenshot_file, dw, dh);
      if (options_.seconds <= 0 && !bench) quit_ = true;
    }
    if (screenshot_requested_) {
      screenshot_requested_ = false;
      write_screenshot("recess-" + std::to_string(++screenshot_count) + ".png", dw, dh);
    }
    SDL_GL_SwapWindow(window_);
    if (frame_index == 1 && options_.started_ns > 0) {
      const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
      log::info("first frame shown " + std::to_string((now_ns - options_.started_ns) / 1000000) +
                " ms after start");
    }

    const double end = clock();
    if (bench) {
      frame_ms.push_back((end - frame_start) * 1000.0);
      frame_cpu_ms.push_back((process_cpu_seconds() - frame_cpu_start) * 1000.0);
      if (static_cast<int>(frame_ms.size()) >= options_.bench_frames) quit_ = true;
    } else if (pacing.target_fps > 0) {
      const double left = 1.0 / pacing.target_fps - (end - frame_start);
      if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    const double run_clock = options_.fixed_step ? now : end;
    if (options_.seconds > 0 && run_clock >= options_.seconds) quit_ = true;
  }

  if (bench) {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    std::printf("bench: %zu frames at %d x %d (%s): median %.2f ms, p99 %.2f ms; cpu, all threads: "
                "median %.2f ms\n",
                frame_ms.size(), dw, dh, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                percentile(frame_ms, 0.5), percentile(frame_ms, 0.99), percentile(frame_cpu_ms, 0.5));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int run_desktop(const Options& options, const ParsedScript& script, TraceWriter* trace) {
  Session session(options, script, trace);
  return session.run();
}

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace recess::app
