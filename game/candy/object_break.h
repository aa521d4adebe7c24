// ObjectBreak: one breakable outer piece of a candy. Its "Out" markers lie along the outline as
// its children; the first marker the needle leaves only counts, every later one breaks the piece
// away to MovePos. A crack breaks it away and fails the game.
#pragma once

#include "engine/scene/game_object.h"

namespace game {

class ObjectBreak : public recess::Component {
 public:
  int sayac = 0;
  recess::Ref<recess::GameObject> MovePos;

  void ObjectBreakFunc();
  void GameOver();

 private:
  void MoveAway();
};

}  // namespace game
