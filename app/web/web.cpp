// The page platform: canvas layout, WebGL2 context (and its loss), page events, the
// animation-frame loop, visibility pause, dynamic resolution, first-frame mark; the run (app/run)
// plays the game. See web.h.
#include "app/web/web.h"

#include "app/audio/mixer.h"
#include "app/render/gl.h"
#include "app/render/quality.h"
#include "app/render/renderer.h"
#include "app/web/browser_pointer.h"
#include "app/web/browser_storage.h"
#include "app/web/canvas_layout.h"
#include "app/web/dynamic_resolution.h"
#include "app/web/page_context.h"
#include "app/web/page_device.h"
#include "app/web/stb_glyph_source.h"
#include "app/web/web_audio.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/ui/ui.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recess::web {

namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(double, recess_js_window_width, (), { return window.innerWidth; });
EM_JS(double, recess_js_window_height, (), { return window.innerHeight; });
EM_JS(void, recess_js_place_canvas, (double x, double y, double w, double h), {
  const c = Module.canvas;
  c.style.left = x + "px"; c.style.top = y + "px";
  c.style.width = w + "px"; c.style.height = h + "px";
});
EM_JS(void, recess_js_first_frame, (), {
  performance.mark("recess-first-frame");
  console.info("first frame shown " + Math.round(performance.now()) + " ms after navigation");
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// A phone's browser tab (a coarse pointer, not already run from the home screen) goes full screen
// on the first touch, as the home-screen app does.
EM_JS(int, recess_js_wants_fullscreen, (), {
  return matchMedia("(pointer: coarse)").matches && !matchMedia("(display-mode: fullscreen)").matches &&
         !matchMedia("(display-mode: standalone)").matches && !!document.documentElement.requestFullscreen;
});
// The query's pairs as JSON, decoded by the browser: [["scene","Sugar"],["autoplay",""]].
EM_JS(void, recess_js_query, (char* out, int size), {
  stringToUTF8(JSON.stringify(Array.from(new URLSearchParams(location.search))), out, size);
});
EM_JS(void, recess_js_finished, (), {
  Module.recessFinished = true;
  console.info("run finished");
});
// clang-format on

class Session final : public app::Platform {
 public:
  explicit Session(app::Run& run) : run_(run) {}

  bool open();
  void frame();
  // Where a named object or control shows, in CSS pixels from the page's top-left corner.
  std::optional<Vec2> page_position_of(const std::string& name) const;
  // The scale the 3D pass is drawn at now (1 where no dynamic resolution runs).
  float scene_scale() const { return resolution_ ? resolution_->scale() : 1.0f; }
  static void frame_thunk(void* self) { static_cast<Session*>(self)->frame(); }

  bool draws() const override { return true; }
  double clock() override { return (emscripten_get_now() - t0_ms_) / 1000.0; }
  app::PlatformInput input() override;
  bool stepped(Scene* scene, double) override {
    mixer_.sync(scene);
    return true;
  }
  void present(const app::Presentation& frame) override;
  void wait_until_shown() override;
  std::string renderer() const override { return "WebGL2"; }

 private:
  bool make_renderer();
  void hold_level_on_software_rasterizer();
  render::RenderPlan frame_plan(bool paused);
  void place_canvas();
  void finish();

  static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* e, void* self);
  void context_lost();
  void context_restored();

  app::Run& run_;
  // Remade whole when a lost context comes back: every GL name it held is gone.
  std::optional<render::Renderer> renderer_;
  audio::Mixer mixer_;
  WebAudio audio_;
  PageContext context_;
  BrowserPointer pointer_;
  CanvasLayout layout_;
  double window_w_ = -1, window_h_ = -1, ratio_ = -1;
  double t0_ms_ = 0;
  double last_present_ = 0;
  std::optional<bool> focus_change_;    // from the page's events, for the next game frame
  std::optional<bool> display_change_;  // the context lost (false) or back (true)
  bool shown_ = false;
  bool stopped_ = false;
  bool fullscreen_asked_ = false;
  bool software_ = false;
  PageDevice device_;
  // The 3D pass's scale by the measured frame time; none in the bots' fast mode, whose frames
  // are spent stepping, not drawing.
  std::optional<DynamicResolution> resolution_;
  double frame_start_ = 0, last_frame_start_ = 0;
  bool waited_ = false;  // this frame's pixels already waited for (a timed frame)
};

bool Session::open() {
  if (!context_.create(kCanvas)) {
    log::error("page: no WebGL2 context on the canvas");
    return false;
  }
  if (!make_renderer()) return false;
  hold_level_on_software_rasterizer();
  if (run_.options().speed <= 1) {
    // Between half and full size, so that a frame keeps to 50 per second: the world goes soft
    // before it goes jerky; the interface stays sharp.
    resolution_.emplace(20.0, 0.5f, 1.0f, render::render_plan(rendering::quality()).render_scale);
  }
  audio_.open(mixer_);

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, on_touch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, on_mouse);
  // Moves and the release on the whole window, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_blur);
  context_.watch([this] { context_lost(); }, [this] { context_restored(); });

  place_canvas();
  t0_ms_ = emscripten_get_now();
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) focus_change_ = false;
  return true;
}

bool Session::make_renderer() {
  renderer_.reset();
  renderer_.emplace([](int size) { return open_stb_glyph_source(kFontFile, size); });
  if (!renderer_->init()) {
    log::error("page: the shaders do not build on this browser's WebGL2");
    return false;
  }
  return true;
}

// A browser without GPU acceleration draws WebGL on the CPU (SwiftShader), in its GPU process
// and on fewer threads than Mesa's rasterizer gets on the desktop: the race keeps a smooth frame
// there only at "Low" (a 0.75 render scale, no shadows, no edge filter). The page starts at
// that level and the guess from memory goes no higher; a "render.quality" setting still wins.
void Session::hold_level_on_software_rasterizer() {
  const std::string name = PageContext::renderer_name();
  software_ = render::is_software_rasterizer(name);
  if (!software_) return;
  const int low = rendering::quality_level_by_name("Low");
  rendering::set_guessed_level_ceiling(low);
  rendering::set_quality_level(low);
  log::info(std::string("page: WebGL is drawn on the CPU (") + name + "): the quality level is " +
            rendering::presets()[low].name + " unless render.quality says otherwise");
}

void Session::place_canvas() {
  const double w = recess_js_window_width(), h = recess_js_window_height();
  const double ratio = emscripten_get_device_pixel_ratio();
  if (w == window_w_ && h == window_h_ && ratio == ratio_) return;
  window_w_ = w;
  window_h_ = h;
  ratio_ = ratio;
  layout_ = layout_canvas(w, h, ratio);
  recess_js_place_canvas(layout_.css_x, layout_.css_y, layout_.css_width, layout_.css_height);
  emscripten_set_canvas_element_size(kCanvas, layout_.pixel_width, layout_.pixel_height);
  pointer_.set_canvas({static_cast<float>(layout_.css_width), static_cast<float>(layout_.css_height)},
                      {static_cast<float>(layout_.pixel_width), static_cast<float>(layout_.pixel_height)});
}

EM_BOOL Session::on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* self = static_cast<Session*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at{static_cast<float>(t.clientX - self->layout_.css_x),
                  static_cast<float>(t.clientY - self->layout_.css_y)};
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) self->pointer_.touch_start(t.identifier, at);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) self->pointer_.touch_move(t.identifier, at);
    else self->pointer_.touch_end(t.identifier, at);
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND && !self->fullscreen_asked_) {
    self->fullscreen_asked_ = true;
    if (recess_js_wants_fullscreen()) emscripten_request_fullscreen("#page", EM_TRUE);
  }
  // Taken: no scrolling, zooming, selection or the mouse events a browser makes from touches.
  return EM_TRUE;
}

EM_BOOL Session::on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* self = static_cast<Session*>(user);
  const Vec2 at{static_cast<float>(e->clientX - self->layout_.css_x),
                static_cast<float>(e->clientY - self->layout_.css_y)};
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) self->pointer_.mouse_down(e->button, at);
  else if (type == EMSCRIPTEN_EVENT_MOUSEUP) self->pointer_.mouse_up(e->button, at);
  else self->pointer_.mouse_move(at);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL Session::on_key(int, const EmscriptenKeyboardEvent* e, void* user) {
  auto* self = static_cast<Session*>(user);
  if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
  const std::string key = e->key;
  if (key == "F11") {
    EmscriptenFullscreenChangeEvent f;
    if (emscripten_get_fullscreen_status(&f) == EMSCRIPTEN_RESULT_SUCCESS && f.isFullscreen)
      emscripten_exit_fullscreen();
    else
      emscripten_request_fullscreen("#page", EM_FALSE);
    return EM_TRUE;
  }
  self->pointer_.key_down(e->key, e->repeat);
  return EM_FALSE;
}

EM_BOOL Session::on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  auto* self = static_cast<Session*>(user);
  // As focus loss in the window: only this reason is ours, a pause panel or an ad stays.
  self->focus_change_ = !e->hidden;
  self->device_.set_hidden(e->hidden);
  if (e->hidden) {
    self->pointer_.release_all();
    persist_data_folder();
  }
  return EM_FALSE;
}

// Until the context is back the game holds still (time and sound) and nothing is drawn.
void Session::context_lost() {
  pointer_.release_all();
  display_change_ = false;
  log::warning("page: the WebGL context was lost; the game waits for it");
}

// Every mesh, texture, the font atlas, the shaders and the targets are made again; the game
// goes on where it stood.
void Session::context_restored() {
  if (!make_renderer()) {
    EM_ASM({ if (Module.onFatal) Module.onFatal("The game's drawing could not be restored.", "", true); });
    stopped_ = true;
    return;
  }
  display_change_ = true;
  log::info("page: the WebGL context is back; everything it held is rebuilt");
}

EM_BOOL Session::on_blur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<Session*>(user)->pointer_.release_all();
  return EM_FALSE;
}

std::optional<Vec2> Session::page_position_of(const std::string& name) const {
  Scene* scene = SceneManager::get().active();
  GameObject* o = scene ? scene->find(name) : nullptr;
  const auto at = o ? ui::screen_center(*scene, *o) : std::nullopt;
  if (!at) return std::nullopt;
  const double kx = layout_.css_width / layout_.pixel_width, ky = layout_.css_height / layout_.pixel_height;
  return Vec2{static_cast<float>(layout_.css_x + at->x * kx),
              static_cast<float>(layout_.css_y + (layout_.pixel_height - at->y) * ky)};
}

app::PlatformInput Session::input() {
  app::PlatformInput in;
  in.snapshot = pointer_.take();
  in.focused = focus_change_;
  in.display = display_change_;
  focus_change_.reset();
  display_change_.reset();
  return in;
}

render::RenderPlan Session::frame_plan(bool paused) {
  render::RenderPlan plan = render::render_plan(rendering::quality());
  if (resolution_) {
    if (!paused) resolution_->frame(frame_start_ - last_frame_start_);
    plan.render_scale = resolution_->scale();
  }
  last_frame_start_ = frame_start_;
  return plan;
}

void Session::present(const app::Presentation& frame) {
  const double now = clock();
  audio_.pump(frame.paused, now - last_present_);
  last_present_ = now;
  const render::RenderPlan plan = frame_plan(frame.paused);
  if (!context_.lost())
    renderer_->draw(frame.scene, layout_.pixel_width, layout_.pixel_height, plan);
  device_.frame(frame.scene);
  if (!shown_ && !context_.lost()) {
    shown_ = true;
    recess_js_first_frame();
  }
}

// The browser draws in a process of its own, after the frame's callback returns: a timed frame
// waits for its pixels (a one-pixel read), so its time is the whole frame's, drawing included,
// and its cost the page's own work before that.
void Session::wait_until_shown() {
  waited_ = true;
  if (context_.lost()) return;
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void Session::frame() {
  if (stopped_) return;
  frame_start_ = emscripten_get_now();
  waited_ = false;
  place_canvas();
  Screen::set_size(layout_.pixel_width, layout_.pixel_height);
  if (!run_.frame(*this)) finish();
  // On a rasterizer that runs on the CPU the browser would queue frames behind the one being
  // drawn, each holding input that is older still. Waiting for this frame's pixels before the
  // callback returns (a one-pixel read) keeps one frame in flight, and it is the one that took
  // the newest input: a touch is answered on screen by the frame that starts after it, where a
  // wait for the last frame at the start of the next one had it shown a frame later.
  if (software_ && !waited_) wait_until_shown();
}

// The run is over: its last frame stays on the canvas.
void Session::finish() {
  stopped_ = true;
  run_.finish(*this);
  emscripten_cancel_main_loop();
  recess_js_finished();
}

// The page's one session, for the page's queries below.
Session* the_session = nullptr;

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> query_pairs() {
  std::vector<char> text(kQueryLimit);
  recess_js_query(text.data(), static_cast<int>(text.size()));
  // Cut short, the JSON does not parse.
  const auto json = nlohmann::json::parse(text.data(), nullptr, false);
  if (!json.is_array()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& p : json) pairs.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
  return pairs;
}

void notice(const std::string& text) {
  EM_ASM({ if (Module.notice) Module.notice(UTF8ToString($0)); }, text.c_str());
}

void run(app::Run& run) {
  // Lives as long as the page: the browser calls its frames from now on.
  auto* session = new Session(run);
  the_session = session;
  if (!session->open()) {
    EM_ASM({ if (Module.onFatal) Module.onFatal("This browser could not start WebGL2 on the page."); });
    emscripten_exit_with_live_runtime();
  }
  emscripten_set_main_loop_arg(&Session::frame_thunk, session, 0, EM_TRUE);
  __builtin_unreachable();
}

}  // namespace recess::web

// For the page's tests and tools: game time (it stops while the game is paused), the 3D pass's
// scale, and where a named control shows ("x,y" in CSS pixels, or "" when it is not on screen).
extern "C" EMSCRIPTEN_KEEPALIVE double recess_game_time() { return recess::Time::time(); }
extern "C" EMSCRIPTEN_KEEPALIVE double recess_scene_scale() {
  return recess::web::the_session ? recess::web::the_session->scene_scale() : 1.0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* recess_page_position(const char* name) {
  static std::string text;
  text.clear();
  if (recess::web::the_session && name) {
    if (const auto at = recess::web::the_session->page_position_of(name))
      text = std::to_string(at->x) + "," + std::to_string(at->y);
  }
  return text.c_str();
}
