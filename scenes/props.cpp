#include "scenes/props.h"

namespace scenes {

using namespace recess;

GameObject& make_prop(Scene& s, const std::string& name, Primitive mesh, Vec3 position, Vec3 scale,
                      Color c, GameObject* parent) {
  GameObject& o = s.create(name, parent);
  o.transform().set_local_position(position);
  o.transform().set_local_scale(scale);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = mesh;
  r.material = make_material(c);
  return o;
}

}  // namespace scenes
