// A two-storey school block for the sets' backgrounds: what stands beyond a playground's hedge
// or fence so that a view towards the horizon finds buildings, not a band of colour.
#pragma once

#include "engine/scene/scene.h"
#include "scenes/common/props.h"

namespace scenes::props {

// Cream walls `length` metres long and 5.2 m high, a band of windows on each floor, a red roof
// band and a door, the long face looking -Z before the turn; drawn as scenery (no shadows).
recess::GameObject& school_block(recess::Scene& s, const std::string& name, const Place& p, float length);

}  // namespace scenes::props
