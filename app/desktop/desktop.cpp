// The window platform: SDL window and GL context, the event pump, the monotonic clock, focus,
// the SDL audio device, F11 and F12; the run (app/run) plays the game, the platform-free renderer
// draws it. See desktop.h.
#include "app/desktop/desktop.h"

#include "app/audio/mixer.h"
#include "app/desktop/pointer_input.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/sdl_glyph_source.h"
#include "app/render/gl.h"
#include "app/render/quality.h"
#include "app/render/renderer.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/services/data_folder.h"
#include "engine/services/rendering_settings.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace recess::app {

namespace {

// CPU time of the whole process, the rasterizer's threads included: on a shared machine it
// says more about what a frame costs than the wall clock does.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// With no display server to talk to, SDL falls back to drivers that draw nowhere: a window there
// is invisible and is never closed. They count only when asked for by name (SDL_VIDEODRIVER).
bool draws_nowhere(const char* driver) {
  if (driver == nullptr) return true;
  const std::string d = driver;
  if (d != "offscreen" && d != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked == nullptr || d != asked;
}

// A driver asked for by name that shows nothing (SDL_VIDEODRIVER=dummy or offscreen).
bool asked_for_no_display(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return driver && asked && std::string(driver) == asked &&
         (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
}

// Why no window can be shown, for the log line.
std::string why_no_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (x && *x) return "DISPLAY=" + quoted_excerpt(x) + " cannot be reached";
  if (wl && *wl) return "WAYLAND_DISPLAY=" + quoted_excerpt(wl) + " cannot be reached";
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// When the X server goes away under the window (closed, killed, its machine gone), Xlib calls
// its I/O error handler and, should that return, exit(), which would tear the engine's tables
// down under a live scene and the sound thread. The game stops here instead, in one defined way:
// one line (the trace writes and flushes it), then _exit with the no-display status. Every
// store was written through and the trace flushed line by line, so nothing is lost by skipping
// the teardown of a process whose window is already gone.
extern "C" int on_display_lost(void*) {
  log::error("window: the display went away; the game stops");
  std::fflush(nullptr);
  ::_exit(kNoDisplayStatus);
}

void stop_when_the_display_goes() {
  // SDL loads Xlib for its X11 driver; the handler is set there, in Xlib itself.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(on_display_lost);
  ::dlclose(xlib);
}

class Session final : public Platform {
 public:
  explicit Session(Run& run)
      : run_(run),
        options_(run.options()),
        shot_reserved_{data_folder::path(), options_.input_file, {options_.trace_file, options_.screenshot_file}} {}
  ~Session() override;
  int play();

  bool draws() const override { return true; }
  double clock() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - t0_) / static_cast<double>(SDL_GetPerformanceFrequency());
  }
  double cost_clock() override { return process_cpu_seconds(); }
  PlatformInput input() override;
  bool stepped(Scene* scene, double) override {
    mixer_.sync(scene);
    return true;
  }
  void present(const Presentation& frame) override;
  // A --screenshot that could not be written fails the run (kOutputFailedStatus).
  bool close() override { return !screenshot_failed_; }
  std::string renderer() const override {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown renderer";
  }

 private:
  bool open_window();
  void hold_guess_on_software_rasterizer();
  void pace(double frame_start);

  Run& run_;
  const Options& options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<render::Renderer> renderer_;
  desktop::PointerInput input_;
  audio::Mixer mixer_;
  desktop::SdlAudio audio_;
  Uint64 t0_ = 0;
  int drawable_w_ = 1, drawable_h_ = 1;
  // F12's shots keep clear of the same files as every other output.
  output_paths::Reserved shot_reserved_;
  bool screenshot_requested_ = false;
  bool screenshot_failed_ = false;
  bool no_display_ = false;
  int swap_interval_ = -2;
};

Session::~Session() {
  audio_.close();  // before SDL_Quit takes the audio subsystem down
  renderer_.reset();  // its GL objects go with the context
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Session::open_window() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Stop signals are the run's (app/run/signals.h): the run ends cleanly on them, as headless.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* advice = "; set DISPLAY (or run under xvfb-run -a), or play with --headless";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    no_display_ = true;
    log::error("window: no display found (" + why_no_display() + ": " + SDL_GetError() + ")" + advice);
    return false;
  }
  if (draws_nowhere(SDL_GetCurrentVideoDriver())) {
    no_display_ = true;
    log::error("window: no display found (" + why_no_display() + "; the window would be invisible)" + advice);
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
  // A driver asked for by name that draws nowhere and cannot hold the window (dummy has no
  // OpenGL) is no display either.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool nowhere = asked_for_no_display(driver);
  if (!window_) {
    no_display_ = nowhere;
    log::error(std::string(nowhere ? "window: no display found (" : "window: cannot open (") + "video driver " +
               quoted_excerpt(driver ? driver : "") + ": " + SDL_GetError() + ")" +
               (nowhere ? advice : ""));
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    no_display_ = nowhere;
    log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  stop_when_the_display_goes();
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

PlatformInput Session::input() {
  PlatformInput in;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
  const Vec2 wsize{static_cast<float>(ww), static_cast<float>(wh)};
  const Vec2 dsize{static_cast<float>(drawable_w_), static_cast<float>(drawable_h_)};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        in.quit = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) in.quit = true;
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshot_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        // Only the focus reason is ours: a pause panel or an ad keeps the game paused on return.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.focused = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) in.focused = true;
        break;
      default:
        break;
    }
    input_.handle(e, wsize, dsize);
  }
  Screen::set_size(drawable_w_, drawable_h_);
  in.snapshot = input_.take();
  return in;
}

void Session::present(const Presentation& frame) {
  const int interval = run_.benchmarking() ? 0 : render::current_pacing().swap_interval;
  if (interval != swap_interval_) {
    // Adaptive sync where the driver has it, plain sync otherwise.
    if (interval != 1 || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(interval);
    swap_interval_ = interval;
  }
  // Sound stops whenever the game does: focus lost, an ad on screen, the pause panel.
  audio_.set_paused(frame.paused);
  renderer_->draw(frame.scene, drawable_w_, drawable_h_, render::render_plan(rendering::quality()));
  if (frame.screenshot && !write_screenshot(*frame.screenshot, drawable_w_, drawable_h_)) screenshot_failed_ = true;
  if (screenshot_requested_) {
    screenshot_requested_ = false;
    write_numbered_screenshot(".", shot_reserved_, drawable_w_, drawable_h_);
  }
  SDL_GL_SwapWindow(window_);
}

// Frames come no faster than the quality level's rate (timed frames as fast as they go).
void Session::pace(double frame_start) {
  const render::FramePacing pacing = render::current_pacing();
  if (run_.benchmarking() || pacing.target_fps <= 0) return;
  const double left = 1.0 / pacing.target_fps - (clock() - frame_start);
  if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

// Mesa's software rasterizer keeps a smooth race at "Medium" but not with the multisampling of
// the levels above, which a machine with plenty of memory would otherwise be given on "Splash".
void Session::hold_guess_on_software_rasterizer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr || !render::is_software_rasterizer(name)) return;
  rendering::set_guessed_level_ceiling(rendering::kDefaultQualityLevel);
  log::info(std::string("Renderer ") + name + " draws on the CPU: the quality level picked from "
            "the device's memory goes no higher than " +
            rendering::presets()[rendering::kDefaultQualityLevel].name);
}

int Session::play() {
  if (!open_window()) return no_display_ ? kNoDisplayStatus : kNoDrawingStatus;
  renderer_ = std::make_unique<render::Renderer>(&desktop::open_glyph_source);
  if (!renderer_->init()) return kNoDrawingStatus;
  hold_guess_on_software_rasterizer();
  audio_.open(mixer_);
  t0_ = SDL_GetPerformanceCounter();
  for (;;) {
    const double frame_start = clock();
    if (!run_.frame(*this)) break;
    pace(frame_start);
  }
  return run_.finish(*this);
}

}  // namespace

int run_desktop(Run& run) {
  Session session(run);
  return session.play();
}

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool usable = !draws_nowhere(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return usable;
}

}  // namespace recess::app
