// The desktop driver: SDL window and GL context, the event pump, the monotonic clock, focus
// pause, the SDL audio device, F11 and F12; the game itself runs in the platform-free
// GameClient and draws through the platform-free renderer. See desktop.h.
#include "app/desktop/desktop.h"

#include "app/audio/mixer.h"
#include "app/client/client.h"
#include "app/client/screenshot.h"
#include "app/desktop/pointer_input.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/sdl_glyph_source.h"
#include "app/render/gl.h"
#include "app/render/quality.h"
#include "app/render/renderer.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/services/data_folder.h"
#include "engine/services/rendering_settings.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

class Session {
 public:
  Session(const Options& o, const ParsedScript& script, TraceWriter* trace)
      : options_(o), client_(o, script, trace) {}
  ~Session();
  int run();

 private:
  bool open_window();
  void hold_guess_on_software_rasterizer();
  void pump_events();

  const Options& options_;
  GameClient client_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  desktop::PointerInput input_;
  audio::Mixer mixer_;
  desktop::SdlAudio audio_;
  bool screenshot_requested_ = false;
  bool screenshot_failed_ = false;
  bool no_display_ = false;
  int swap_interval_ = -2;
};

Session::~Session() {
  audio_.close();  // before SDL_Quit takes the audio subsystem down
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Session::open_window() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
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
        client_.request_quit();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) client_.request_quit();
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshot_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        // Only the focus reason is ours: a pause panel or an ad keeps the game paused on return.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) client_.loop().set_paused(FrameLoop::kFocus, true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) client_.loop().set_paused(FrameLoop::kFocus, false);
        break;
      default:
        break;
    }
    input_.handle(e, wsize, dsize);
  }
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

int Session::run() {
  if (!open_window()) return no_display_ ? kNoDisplayStatus : kNoDrawingStatus;
  render::Renderer renderer(&desktop::open_glyph_source);
  if (!renderer.init()) return kNoDrawingStatus;
  hold_guess_on_software_rasterizer();
  audio_.open(mixer_);
  client_.start();

  const bool bench = client_.benchmarking();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 t0 = SDL_GetPerformanceCounter();
  const auto clock = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - t0) / freq; };
  // F12's shots keep clear of the same files as every other output.
  const output_paths::Reserved shot_reserved{data_folder::path(), options_.input_file,
                                             {options_.trace_file, options_.screenshot_file}};

  while (!client_.quit()) {
    const double frame_start = clock();
    const double frame_cpu_start = bench ? process_cpu_seconds() : 0;
    pump_events();
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    Screen::set_size(dw, dh);

    const render::FramePacing pacing = render::current_pacing();
    const int interval = bench ? 0 : pacing.swap_interval;
    if (interval != swap_interval_) {
      // Adaptive sync where the driver has it, plain sync otherwise.
      if (interval != 1 || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(interval);
      swap_interval_ = interval;
    }

    Scene* scene = client_.step(clock(), input_.take());
    // Sound stops whenever the game does: focus lost, an ad on screen, the pause panel.
    audio_.set_paused(client_.paused());
    mixer_.sync(scene);
    renderer.draw(scene, dw, dh, client_.render_plan());

    if (client_.screenshot_due(clock()) && !write_screenshot(client_.screenshot_file(), dw, dh))
      screenshot_failed_ = true;
    if (screenshot_requested_) {
      screenshot_requested_ = false;
      write_numbered_screenshot(".", shot_reserved, dw, dh);
    }
    SDL_GL_SwapWindow(window_);

    const double end = clock();
    client_.frame_shown(end, (end - frame_start) * 1000.0,
                        bench ? (process_cpu_seconds() - frame_cpu_start) * 1000.0 : 0);
    if (!bench && pacing.target_fps > 0) {
      const double left = 1.0 / pacing.target_fps - (end - frame_start);
      if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }

  if (bench) {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    std::fputs(client_.bench_report(dw, dh, reinterpret_cast<const char*>(glGetString(GL_RENDERER))).c_str(),
               stdout);
    std::fflush(stdout);
  }
  return screenshot_failed_ ? kOutputFailedStatus : 0;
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
  const bool usable = !draws_nowhere(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return usable;
}

}  // namespace recess::app
