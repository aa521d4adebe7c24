// RateUsManager: a single-instance component with no behaviour of its own; scenes may carry it.
#pragma once

#include "game/shell/singleton.h"

namespace game {

class RateUsManager : public Singleton<RateUsManager> {};

}  // namespace game
