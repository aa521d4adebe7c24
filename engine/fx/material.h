// Materials: a colour, named colour properties ("_OutlineColor") and a shader looked up by name.
// Renderers share a material unless one asks for its own copy, as the runners do.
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

 private:
  std::map<std::string, Color> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;
MaterialPtr make_material(Color color, const std::string& shader = "Standard");

}  // namespace recess
