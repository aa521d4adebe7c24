// The slap-card duel's enumerations. Each is a signed 32-bit integer with fixed values: the
// duel's components compare and store them as integers.
#pragma once

#include <cstdint>

namespace game {

struct SlapEnums {
  enum Status : std::int32_t {
    idleScene = 0,
    tasoScene = 1,
    strengthScene = 2,
    waitingScene = 3,
    throwingScene = 4,
    slapScene = 5,
    oppenentsTurn = 6,
    oppenentsTurnPlayer = 7,
    gameOver = 8,
  };
  enum CameraPosition : std::int32_t {
    tasoPosition = 0,
    characterPosition = 1,
    idlePosition = 2,
    rivalPosition = 3,
    slapPosition = 4,
    slapPosition2 = 5,
  };
  enum canvasPosition : std::int32_t { top = 0, bot = 1, mid = 2, midNoDelay = 3, right = 4, left = 5 };
};

}  // namespace game
