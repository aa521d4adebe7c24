/*
 * Builds one drawn object, placed relative to its parent; it adds a renderer but no collider,
 * which a caller must add itself.
 */
#include "scenes/props.h"

namespace scenes {

using namespace recess;

GameObject& make_prop(Scene& s, const std::string& name, Primitive mesh, Vec3 position, Vec3 scale,
                      Color c, GameObject* parent, Vec3 euler_degrees) {
  GameObject& o = s.create(name, parent);
  o.transform().set_local_position(position);
  // A zero turn is skipped, leaving the rotation as created.
  if (euler_degrees != Vec3{0, 0, 0}) o.transform().set_local_euler_angles(euler_degrees);
  o.transform().set_local_scale(scale);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = mesh;
  r.material = make_material(c);
  return o;
}

}  // namespace scenes
