// The screen the game draws on, in pixels (origin bottom-left, +y up). The desktop sets it from
// the window's drawable size; headless runs use a virtual 1080 x 1920. Part of the input
// singleton's state.
#pragma once

namespace recess {

class Screen {
 public:
  static int width() { return s().w; }
  static int height() { return s().h; }
  static void set_size(int w, int h) {
    s().w = w > 0 ? w : 1;
    s().h = h > 0 ? h : 1;
  }

 private:
  struct Size {
    int w = 1080, h = 1920;
  };
  static Size& s() {
    static Size size;
    return size;
  }
};

}  // namespace recess
