// MeshRenderer: draws one of the engine's primitive meshes at its object's transform with a
// material. The primitives are unit-sized: cube 1 m, sphere 1 m across, capsule and cylinder
// 1 m across and 2 m tall along Y; the flat ones lie in X and Z facing +Y: plane 10 x 10 m, disc
// 1 m across, card 1 x 1 m and 0.01 m thin. Scale the object to size them (renderer and
// colliders share these shapes).
#pragma once

#include "engine/fx/material.h"
#include "engine/scene/component.h"

namespace recess {

enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Disc, Card };

class MeshRenderer : public Component {
 public:
  Primitive mesh = Primitive::Cube;
  MaterialPtr material = make_material({1, 1, 1, 1});
  bool cast_shadows = true;

  // The shared material; changing it changes every renderer that shares it.
  Material& shared_material() { return *material; }
  // This renderer's own copy, made on first use.
  Material& own_material();

 private:
  bool own_ = false;
};

}  // namespace recess
