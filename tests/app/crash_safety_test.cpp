// Crash safety of the preference store: the game is killed with SIGKILL at random moments
// around scene starts (when the mini-games write their keys), 100 times over one data folder,
// and after every kill the store must read back whole, holding the keys the trace says were
// written last, or those plus the one write whose trace line the kill cut off (the store traces
// a write after it is on disk). Then two instances share one folder and are killed together,
// 20 times: a reader watching the store while they play never finds it empty or torn.
#include "app/run/ring_summary.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "scenes/scenes.h"
#include "support/folder_test.h"
#include "support/run_recess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using Values = std::map<std::string, recess::PrefStore::Value>;
using Clock = std::chrono::steady_clock;

// Whole JSON lines of the trace so far (a kill may cut the last one short).
std::vector<nlohmann::json> read_trace(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::istringstream in(read_file(p));
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) out.push_back(std::move(j));
  }
  return out;
}

// The kill delays come from a fixed seed so a failure can be replayed; RECESS_CRASH_SEED picks
// another (the kills still land at wall-clock moments, so a replay is close, not exact).
unsigned crash_seed() {
  const char* text = std::getenv("RECESS_CRASH_SEED");
  return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261223u;
}

int count_scenes(const std::vector<nlohmann::json>& trace) {
  int n = 0;
  for (const auto& l : trace) n += l["type"] == "scene";
  return n;
}

pid_t launch(const fs::path& data, const fs::path& trace, const std::string& scene, int seed) {
  const std::string bin = test_support::binary();
  const std::string seed_text = std::to_string(seed);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--seconds", "100000", "--scene", scene.c_str(), "--seed",
          seed_text.c_str(), "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(CrashSafety, AKilledGameLeavesTheStoreWholeWithTheLastKeysWrittenOrTheOnesBefore) {
  const auto root = test_support::fresh_dir("crash");
  const auto data = root / "data";
  const auto trace_file = root / "trace.jsonl";
  const auto store_file = data / "prefs.json";
  const unsigned seed = crash_seed();
  std::mt19937 rng(seed);
  SCOPED_TRACE("kill delays from RECESS_CRASH_SEED=" + std::to_string(seed));

  // Every scene of the build list in turn is the first, so every scene's start is killed.
  ::scenes::install();
  const auto& manager = recess::SceneManager::get();
  ASSERT_GT(manager.build_count(), 0);

  int writes_traced = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", starting at " + manager.build_name(round % manager.build_count()));
    Values before;
    if (fs::exists(store_file)) {
      auto parsed = recess::PrefStore::parse(read_file(store_file));
      ASSERT_TRUE(parsed) << "the store was already broken before this round";
      before = std::move(*parsed);
    }
    fs::remove(trace_file);

    // Kill 0 to 30 ms after a scene's trace line: its first frames, where a mini-game writes its
    // keys, fall in that span. Openers and result screens lead on within seconds, so from them
    // the kill may come at the next scene's start instead.
    const std::string first = manager.build_name(round % manager.build_count());
    const int kill_at_scene =
        recess::app::RingSummary::is_mini_game(first) ? 1 : std::uniform_int_distribution<int>(1, 2)(rng);
    // Half the kills within 2 ms, where the writes themselves are.
    const int span = rng() % 2 ? 2000 : 30000;
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, span)(rng));
    const pid_t pid = launch(data, trace_file, first, static_cast<int>(rng() % 100000));
    ASSERT_GT(pid, 0);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool seen = false;
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // it ended on its own: a failure below
      if (count_scenes(read_trace(trace_file)) >= kill_at_scene) {
        seen = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (seen) std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "the game never reached scene start " << kill_at_scene;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it ended before the kill";

    // The states the trace says the store went through.
    Values expected = before;
    Values previous = before;
    for (const auto& l : read_trace(trace_file)) {
      if (l["type"] != "pref") continue;
      previous = expected;
      if (l["value"].is_string()) {
        expected[l["key"]] = l["value"].get<std::string>();
      } else {
        expected[l["key"]] = l["value"].get<std::int32_t>();
      }
      ++writes_traced;
    }

    ASSERT_TRUE(fs::exists(store_file) || expected.empty());
    if (!fs::exists(store_file)) continue;
    const auto read_back = recess::PrefStore::parse(read_file(store_file));
    ASSERT_TRUE(read_back) << "the store is broken:\n" << read_file(store_file);
    ASSERT_FALSE(fs::exists(data / "prefs.json.corrupt"));
    if (*read_back == expected || *read_back == previous) continue;
    // Or one write further: on disk, killed before its trace line. One key differs, no other.
    int differing = 0;
    for (const auto& [k, v] : *read_back) {
      const auto it = expected.find(k);
      differing += it == expected.end() || it->second != v;
    }
    for (const auto& [k, v] : expected) differing += read_back->count(k) == 0 ? 1 : 0;
    ASSERT_EQ(differing, 1) << "the store holds neither the last keys written nor the ones before:\n"
                            << read_file(store_file);
  }
  // The kills must land among the writes for this to prove anything.
  EXPECT_GT(writes_traced, 0);
  fs::remove_all(root);
}

TEST(CrashSafety, TwoInstancesOnOneFolderNeverShowAReaderATornStoreAndLeaveItWholeWhenKilled) {
  const auto root = test_support::fresh_dir("crash2");
  const auto data = root / "data";
  const auto store_file = data / "prefs.json";
  const unsigned seed = crash_seed();
  std::mt19937 rng(seed);
  SCOPED_TRACE("kill delays from RECESS_CRASH_SEED=" + std::to_string(seed));
  ::scenes::install();
  const auto& manager = recess::SceneManager::get();

  int reads = 0, writes_traced = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every value a key held before this round or was given by either instance in it.
    std::map<std::string, std::vector<recess::PrefStore::Value>> seen;
    if (fs::exists(store_file)) {
      auto parsed = recess::PrefStore::parse(read_file(store_file));
      ASSERT_TRUE(parsed);
      for (const auto& [k, v] : *parsed) seen[k].push_back(v);
    }
    const fs::path traces[2] = {root / "a.jsonl", root / "b.jsonl"};
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
      fs::remove(traces[i]);
      // Both start at the mini-games, whose first frames write the keys.
      const std::string first = manager.build_name(1 + (round + i * 3) % (manager.build_count() - 3));
      pids[i] = launch(data, traces[i], first, static_cast<int>(rng() % 100000));
      ASSERT_GT(pids[i], 0);
    }
    const auto kill_at = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(rng));
    while (Clock::now() < kill_at) {
      if (!fs::exists(store_file)) continue;
      const auto text = read_file(store_file);
      ++reads;
      ASSERT_TRUE(recess::PrefStore::parse(text)) << "a reader saw a torn store:\n" << text;
    }
    for (pid_t pid : pids) kill(pid, SIGKILL);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);

    for (const auto& t : traces)
      for (const auto& l : read_trace(t)) {
        if (l["type"] != "pref") continue;
        ++writes_traced;
        auto& values = seen[l["key"]];
        if (l["value"].is_string()) {
          values.emplace_back(std::in_place_index<1>, l["value"].get<std::string>());
        } else {
          values.emplace_back(std::in_place_index<0>, l["value"].get<std::int32_t>());
        }
      }
    if (!fs::exists(store_file)) continue;
    const auto read_back = recess::PrefStore::parse(read_file(store_file));
    ASSERT_TRUE(read_back) << "the store is broken:\n" << read_file(store_file);
    ASSERT_FALSE(fs::exists(data / "prefs.json.corrupt"));
    // Each key holds a value it was given; a write cut off before its trace line gives the
    // scene names the ring writes, so those count too.
    for (const auto& [k, v] : *read_back) {
      const auto& values = seen[k];
      const bool known = std::find(values.begin(), values.end(), v) != values.end() ||
                         (std::holds_alternative<std::string>(v) && manager.index_of(std::get<std::string>(v)) >= 0);
      EXPECT_TRUE(known) << k;
    }
  }
  EXPECT_GT(reads, 100);
  EXPECT_GT(writes_traced, 0);
  fs::remove_all(root);
}

}  // namespace
