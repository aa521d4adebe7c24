// The save file of the player record: "/player.fun" under the data folder. The record is not
// written into it (the game keeps its live state in the preference store); the file only marks
// that a record was saved.
#pragma once

#include <string>

namespace game {

class SaveSystem {
 public:
  SaveSystem() = delete;
  static void SaveData();
  static void LoadPlayer();
  static void DeleteData();
  static std::string SavePath();
};

}  // namespace game
