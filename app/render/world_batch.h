// What the 3D pass draws as flat quads in world space: lines (ribbons turned to the eye), the
// marks painted on surfaces (discs lifted a hair off them) and world labels (turned to face the
// camera, or lying in their object's XY plane). Needs no GL.
#pragma once

#include "app/render/batch.h"

namespace recess {
class Scene;
class Camera;
}  // namespace recess

namespace recess::render {

void build_world_batch(Scene& scene, const Camera& cam, FontAtlas& font, Batch& batch);

}  // namespace recess::render
