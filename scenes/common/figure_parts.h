// Pieces the figure builder shares between its files (not for the scenes).
#pragma once

#include "scenes/common/figure.h"

#include <string>

namespace scenes::figure {

// A child of parent drawn as `mesh`, placed at a local position, scale and turn (Euler degrees).
recess::MeshRenderer& part(recess::Scene& s, const std::string& name, recess::GameObject& parent,
                           recess::Primitive mesh, recess::Vec3 at, recess::Vec3 size,
                           const recess::MaterialPtr& m, recess::Vec3 turn = {}, bool casts_shadow = true);

// The face on a head mesh (a unit sphere scaled), as the head's first child "Face": the skin over
// the head's front, then the features; head_radius in metres.
Face& add_face(recess::Scene& s, recess::GameObject& head, const recess::MaterialPtr& skin, float head_radius);
// Hands the face the figure's small parts to switch off by distance.
void add_details(Face& face, std::vector<recess::GameObject*> details);

}  // namespace scenes::figure
