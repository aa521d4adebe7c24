// The four outlines pressed into the candies.
#include "scenes/candy/parts.h"

#include <cmath>

namespace scenes::sugar {

using recess::Vec2;

namespace {
constexpr float kPi = 3.14159265f;
Vec2 polar(float radius, float degrees) {
  const float a = degrees * kPi / 180;
  return {radius * std::cos(a), radius * std::sin(a)};
}
// The arc's points after its first, which the outline already holds.
void arc(std::vector<Vec2>& out, Vec2 centre, float radius, float from, float to, int steps) {
  for (int i = 1; i <= steps; ++i)
    out.push_back(centre + polar(radius, from + (to - from) * static_cast<float>(i) / steps));
}
}  // namespace

Shape circle() {
  Shape s{"Circle", {}, true, {0, 0}};
  for (int i = 0; i < 40; ++i) s.outline.push_back(polar(0.2f, -90 + 9.0f * static_cast<float>(i)));
  return s;
}

Shape triangle() {
  Shape s{"Triangle", {}, false, {0, 0}};
  s.outline = {polar(0.24f, 210), polar(0.24f, 330), polar(0.24f, 90)};
  return s;
}

Shape star() {
  Shape s{"Star", {}, false, {0, 0}};
  for (int i = 0; i < 10; ++i)
    s.outline.push_back(polar(i % 2 == 0 ? 0.25f : 0.11f, -90 + 36.0f * static_cast<float>(i) + 180));
  return s;
}

Shape umbrella() {
  Shape s{"Umbrella", {}, false, {0, 0.1f}};
  auto& o = s.outline;
  o.push_back({0.012f, 0.03f});
  o.push_back({0.2f, 0.03f});
  arc(o, {0, 0.03f}, 0.2f, 0, 180, 16);  // the canopy
  o.push_back({-0.012f, 0.03f});
  o.push_back({-0.012f, -0.15f});                  // down the stick
  arc(o, {-0.048f, -0.15f}, 0.036f, 0, -180, 6);   // inside of the hook
  o.push_back({-0.108f, -0.15f});
  arc(o, {-0.048f, -0.15f}, 0.06f, 180, 360, 8);   // outside of the hook, back to the stick
  return s;
}

}  // namespace scenes::sugar
