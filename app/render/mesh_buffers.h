// The primitive meshes on the GPU, every level of detail, and instanced drawing of slot lists:
// one draw call per mesh slot and list, because the software rasterizer pays mostly per call.
#pragma once

#include "app/render/gl.h"
#include "app/render/render_list.h"

#include <array>
#include <vector>

namespace recess::render {

class MeshBuffers {
 public:
  MeshBuffers() = default;
  ~MeshBuffers();
  MeshBuffers(const MeshBuffers&) = delete;
  MeshBuffers& operator=(const MeshBuffers&) = delete;

  // Needs a current GL context.
  void init();
  // Draws each non-empty list with its slot's mesh, in the slot order given (all slots in index
  // order when none is), with the program in use.
  void draw(const SlotLists& lists, const std::vector<int>* order = nullptr);

 private:
  struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  std::array<MeshGpu, kMeshSlots> meshes_{};
  GLuint instance_vbo_ = 0;
  std::vector<Instance> staging_;  // this pass's instances, slot after slot
};

}  // namespace recess::render
