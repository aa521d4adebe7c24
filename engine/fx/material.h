// Materials: a colour, named colour and float properties and a shader looked up by name.
// Renderers share a material unless one asks for its own copy, as the runners do.
// Properties the renderer reads: colour "_OutlineColor" (outlined shaders); on lit materials a
// surface pattern in world space: float "_Pattern" (0 none, 1 grain: a sand or soil speckle,
// 2 tiles: concrete slabs with joints, 3 stripes: painted lines), colour "_PatternColor" (the
// speckles, joints or lines; default a darker shade of the colour) and float "_PatternScale"
// (metres per repeat, default 1). Tiles and stripes lie in the plane the surface faces most:
// stripes repeat along world X on floors and on walls facing Z, along Z on walls facing X.
#pragma once

#include "engine/core/math.h"

#include <map>
#include <memory>
#include <string>

namespace recess {

struct Shader {
  std::string name;
  bool outline = false;  // draws an outline in the "_OutlineColor" property
};

namespace shaders {
// The shader of that name, or nothing. Known: "Standard", "Unlit", "Outlined" (outline).
const Shader* find(const std::string& name);
}  // namespace shaders

class Material {
 public:
  explicit Material(Color color = {1, 1, 1, 1}, const Shader* shader = nullptr);

  Color color;
  const Shader* shader;
  std::string name;

  void set_color(const std::string& property, Color c);
  // The named colour, or the fallback when the material has none.
  Color get_color(const std::string& property, Color fallback = {0, 0, 0, 0}) const;
  bool has_property(const std::string& property) const { return colors_.count(property) != 0; }
  const std::map<std::string, Color>& colors() const { return colors_; }

  void set_float(const std::string& property, float v) { floats_[property] = v; }
  // The named float, or the fallback when the material has none.
  float get_float(const std::string& property, float fallback = 0) const;
  bool has_float(const std::string& property) const { return floats_.count(property) != 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;
MaterialPtr make_material(Color color, const std::string& shader = "Standard");

}  // namespace recess
