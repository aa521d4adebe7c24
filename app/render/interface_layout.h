// The interface laid out into a batch in window pixels (origin bottom-left): every canvas by its
// sort order, its images (shapes chosen from the sprite's name, fills) and texts, with the
// canvas groups' alpha; and the floating joystick where its parts carry no images of their own.
#pragma once

#include "app/render/batch.h"

#include <string>

namespace recess {
class Scene;
}

namespace recess::render {

// The shape a sprite name asks for ("ring", "circle", "knob", "round", ...).
BatchKind sprite_kind(const std::string& sprite);
// Fills `batch`; true when an opaque image covers the whole w x h window.
bool layout_interface(Scene& scene, int w, int h, FontAtlas& font, Batch& batch);

}  // namespace recess::render
