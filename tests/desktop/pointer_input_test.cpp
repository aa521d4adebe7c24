// The desktop's event-to-snapshot mapping: one pointer from mouse or first touch, never both,
// in drawable pixels with the origin bottom-left, and keys as upper-case ASCII.
#include "app/desktop/pointer_input.h"

#include <gtest/gtest.h>

namespace {

using recess::Vec2;
using recess::desktop::PointerInput;

const Vec2 kWindow{540, 960};
const Vec2 kDrawable{1080, 1920};  // a high-DPI window: two pixels per window unit

SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(PointerInput, MouseMapsToDrawablePixelsWithOriginBottomLeft) {
  PointerInput in;
  in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 60), kWindow, kDrawable);
  const auto s = in.take();
  EXPECT_TRUE(s.pointer_down);
  EXPECT_TRUE(s.pointer_held);
  EXPECT_FLOAT_EQ(s.pointer.x, 200);
  EXPECT_FLOAT_EQ(s.pointer.y, 1920 - 120);
}

TEST(PointerInput, TouchAndTheMouseEventsSdlMakesOfItCountOnce) {
  PointerInput in;
  // SDL delivers the finger, then the same press again as a mouse event from the touch id.
  in.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kWindow, kDrawable);
  in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID), kWindow, kDrawable);
  auto s = in.take();
  EXPECT_TRUE(s.pointer_down);
  EXPECT_FLOAT_EQ(s.pointer.x, 540);
  EXPECT_FLOAT_EQ(s.pointer.y, 1920 * 0.75f);
  in.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.25f), kWindow, kDrawable);
  in.handle(mouse_button(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID), kWindow, kDrawable);
  s = in.take();
  EXPECT_TRUE(s.pointer_up);
  EXPECT_FALSE(s.pointer_held);
  // Nothing is left over to replay as a second press.
  for (int i = 0; i < 3; ++i) {
    s = in.take();
    EXPECT_FALSE(s.pointer_down || s.pointer_up || s.pointer_held);
  }
}

TEST(PointerInput, OnlyTheFirstFingerIsThePointer) {
  PointerInput in;
  in.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), kWindow, kDrawable);
  in.take();
  in.handle(finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), kWindow, kDrawable);
  in.handle(finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), kWindow, kDrawable);
  in.handle(finger(SDL_FINGERUP, 2, 0.8f, 0.8f), kWindow, kDrawable);
  auto s = in.take();
  EXPECT_FALSE(s.pointer_down || s.pointer_up);
  EXPECT_TRUE(s.pointer_held);
  EXPECT_FLOAT_EQ(s.pointer.x, 108);
  // And a real mouse cannot take the pointer over while the finger is down.
  in.handle(mouse_button(SDL_MOUSEBUTTONUP, 10, 10), kWindow, kDrawable);
  EXPECT_TRUE(in.take().pointer_held);
  in.handle(finger(SDL_FINGERUP, 1, 0.2f, 0.1f), kWindow, kDrawable);
  s = in.take();
  EXPECT_TRUE(s.pointer_up);
  EXPECT_FLOAT_EQ(s.pointer.x, 216);
}

TEST(PointerInput, AQuickClickIsHeldForOneFrameAndMovementIsTheFramesDelta) {
  PointerInput in;
  in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10), kWindow, kDrawable);
  in.handle(mouse_button(SDL_MOUSEBUTTONUP, 30, 10), kWindow, kDrawable);
  auto s = in.take();
  EXPECT_TRUE(s.pointer_down);
  EXPECT_FALSE(s.pointer_up);
  EXPECT_TRUE(s.pointer_held);
  s = in.take();
  EXPECT_TRUE(s.pointer_up);
  EXPECT_FALSE(s.pointer_held);
  EXPECT_FLOAT_EQ(s.pointer_delta.x, 40);
  EXPECT_FLOAT_EQ(s.pointer_delta.y, 0);
  // Right-button presses are not the pointer.
  in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT), kWindow, kDrawable);
  EXPECT_FALSE(in.take().pointer_down);
}

TEST(PointerInput, LetterKeysArriveUpperCaseOncePerPress) {
  PointerInput in;
  for (SDL_Keycode k : {SDLK_a, SDLK_s, SDLK_f, SDLK_g, SDLK_k, SDLK_l, SDLK_j}) in.handle(key(k), kWindow, kDrawable);
  in.handle(key(SDLK_a, true), kWindow, kDrawable);
  auto s = in.take();
  for (char c : std::string("ASFGKLJ")) EXPECT_TRUE(s.key_down(c)) << c;
  EXPECT_FALSE(s.keys_down.test('a'));  // stored upper case only
  EXPECT_EQ(s.keys_down.count(), 7u);
  in.handle(key(SDLK_a, true), kWindow, kDrawable);  // held down: repeats are not new presses
  EXPECT_FALSE(in.take().key_down('A'));
}

}  // namespace
