// MeshRenderer: draws one of the engine's primitive meshes at its object's transform with a
// material. The primitives are unit-sized: cube 1 m, sphere and disc 1 m across, capsule 1 m
// across and 2 m tall, cylinder 1 m across and 2 m tall, plane 10 x 10 m, card 1 x 1 m and
// 0.01 m thin. Scale the object to size them.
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
