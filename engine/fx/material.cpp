/*
 * Resolves shader names against a fixed table and keeps a material's properties in maps by name.
 * The main colour lives in a public field that "_Color" stands for, so reads of that name bypass
 * the map.
 */
#include "engine/fx/material.h"

#include <array>

namespace recess {

namespace shaders {
const Shader* find(const std::string& name) {
  static const std::array<Shader, 3> known{{{"Standard", false}, {"Unlit", false}, {"Outlined", true}}};
  for (const Shader& s : known)
    if (s.name == name) return &s;
  return nullptr;
}
}  // namespace shaders

// A null shader, which is also what make_material passes for an unknown name, becomes "Standard".
Material::Material(Color c, const Shader* s) : color(c), shader(s ? s : shaders::find("Standard")) {}

void Material::set_color(const std::string& property, Color c) {
  // "_Color" goes to the field and the map, so has_property reports it too.
  if (property == "_Color") color = c;
  colors_[property] = c;
}

Color Material::get_color(const std::string& property, Color fallback) const {
  if (property == "_Color") return color;
  const auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

float Material::get_float(const std::string& property, float fallback) const {
  const auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

MaterialPtr make_material(Color color, const std::string& shader) {
  return std::make_shared<Material>(color, shaders::find(shader));
}

}  // namespace recess
