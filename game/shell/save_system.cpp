#include "game/shell/save_system.h"

#include "engine/core/log.h"
#include "engine/services/data_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace game {

std::string SaveSystem::SavePath() { return recess::data_folder::path().string() + "/player.fun"; }

void SaveSystem::SaveData() {
  const std::string path = SavePath();
  // On a first launch the data folder may not exist yet.
  std::error_code ec;
  std::filesystem::create_directories(recess::data_folder::path(), ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
}

void SaveSystem::LoadPlayer() {
  const std::string path = SavePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::ifstream file(path, std::ios::binary);
    return;
  }
  SaveData();
  recess::log::warning("Save file not found in" + path);
}

void SaveSystem::DeleteData() {
  const std::string path = SavePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
}

}  // namespace game
