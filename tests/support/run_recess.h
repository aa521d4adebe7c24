// Runs the game binary headless in a fresh data folder and reads its trace back.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>  // mkdtemp

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// A new empty folder of its own under the temporary folder (mkdtemp: never one that exists).
inline std::filesystem::path fresh_dir(const std::string& tag) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("recess-" + tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a folder " << pattern;
  return pattern;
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

// The object of a state dump with that name (the first one), or null.
inline const nlohmann::json* object_named(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// The binary under test, from RECESS_BIN (ctest sets it to the build's own). Never one found on
// PATH: a stale installed game would pass tests the build at hand fails.
inline std::string binary() {
  const char* b = std::getenv("RECESS_BIN");
  if (b == nullptr || *b == '\0') {
    ADD_FAILURE() << "RECESS_BIN is not set: run the tests through ctest, or set it to the "
                     "game binary of the build under test";
    return "/nonexistent/recess";
  }
  return b;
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

// A run of the game with any arguments, through the shell: `prefix` goes before the binary
// (`env -i`, `ulimit -f 1;`, a user switch). Standard output and error are captured.
struct Command {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};
inline Command run_game(const std::string& args, const std::string& prefix = "") {
  const auto dir = fresh_dir("cmd");
  const auto out_file = dir / "out", err_file = dir / "err";
  const std::string cmd = prefix + " '" + binary() + "' " + args + " >'" + out_file.string() + "' 2>'" +
                          err_file.string() + "'";
  const int raw = std::system(cmd.c_str());
  Command c;
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  c.out = slurp(out_file);
  c.err = slurp(err_file);
  std::filesystem::remove_all(dir);
  return c;
}

inline void write_prefs(const std::filesystem::path& dir, const nlohmann::json& values) {
  std::ofstream out(dir / "prefs.json");
  out << nlohmann::json{{"format", "recess-prefs"}, {"version", 1}, {"values", values}}.dump();
}

}  // namespace test_support
