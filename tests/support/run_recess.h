// Runs the game binary headless in a fresh data folder and reads its trace back.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

inline std::filesystem::path fresh_dir(const std::string& tag) {
  static std::mt19937_64 rng{std::random_device{}()};
  auto p = std::filesystem::temp_directory_path() /
           ("recess-" + tag + "-" + std::to_string(rng() % 1000000000));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

struct Run {
  int status = -1;
  std::vector<nlohmann::json> trace;
  std::string err;

  std::vector<std::string> scenes() const {
    std::vector<std::string> out;
    for (auto& l : trace)
      if (l["type"] == "scene") out.push_back(l["name"]);
    return out;
  }
  std::vector<nlohmann::json> of_type(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (auto& l : trace)
      if (l["type"] == type) out.push_back(l);
    return out;
  }
  // The last state dump's objects.
  nlohmann::json last_state() const {
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
      if ((*it)["type"] == "state") return (*it)["objects"];
    return nlohmann::json::array();
  }
};

inline std::string binary() {
  const char* b = std::getenv("RECESS_BIN");
  return b ? b : "recess";
}

// Runs `recess --headless` with the script text and extra arguments in data folder `dir`.
inline Run run_recess(const std::filesystem::path& dir, const std::string& script,
                      const std::string& args) {
  const auto script_file = dir.parent_path() / (dir.filename().string() + ".script");
  const auto trace_file = dir.parent_path() / (dir.filename().string() + ".trace");
  const auto err_file = dir.parent_path() / (dir.filename().string() + ".err");
  {
    std::ofstream s(script_file);
    s << script;
  }
  std::filesystem::remove(trace_file);
  const std::string cmd = binary() + " --headless --data-dir '" + dir.string() + "' --input '" +
                          script_file.string() + "' --trace '" + trace_file.string() + "' " +
                          args + " 2>'" + err_file.string() + "'";
  Run r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream t(trace_file);
  for (std::string line; std::getline(t, line);)
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  std::ifstream e(err_file);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  return r;
}

inline void write_prefs(const std::filesystem::path& dir, const nlohmann::json& values) {
  std::ofstream out(dir / "prefs.json");
  out << nlohmann::json{{"format", "recess-prefs"}, {"version", 1}, {"values", values}}.dump();
}

}  // namespace test_support
