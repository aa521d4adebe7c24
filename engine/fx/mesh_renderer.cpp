/*
 * Copies the shared material on the first call and swaps the copy in.
 */
#include "engine/fx/mesh_renderer.h"

namespace recess {

Material& MeshRenderer::own_material() {
  if (!own_) {
    material = std::make_shared<Material>(*material);
    own_ = true;
  }
  return *material;
}

}  // namespace recess
