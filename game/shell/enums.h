// The game's shared enumerations. Each is a signed 32-bit integer with fixed values, because the
// race's components compare and assign them as integers.
#pragma once

#include <cstdint>

namespace game {

struct Enums {
  enum GameState : std::int32_t { Prepare = 0, Running = 1, Finish = 2 };
  enum CharacterState : std::int32_t { Dead = 0, Alive = 1, Finisher = 2 };
  enum Lights : std::int32_t { Red = 0, Green = 1 };
  enum HeadDirection : std::int32_t { Back = 0, Front = 1 };
  enum Devices : std::int32_t { Android = 0, Iphone = 1 };
  enum Orientation : std::int32_t { Portrait = 0, Landscape = 1 };
};

}  // namespace game
