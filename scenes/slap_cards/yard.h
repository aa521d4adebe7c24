// The slap-card duel's playground: the concrete yard with its chalk circle, and the set all round
// it (a wall with a mural, hedges, school buildings and trees), so that every view of the duel,
// whichever way the camera turns, looks at a place and not at a bare plane.
#pragma once

#include "engine/scene/scene.h"

namespace scenes::slap {

void build_yard(recess::Scene& s);

}  // namespace scenes::slap
