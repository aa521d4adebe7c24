// A headless run asked to stop by a signal ends as it would at its last second, summary and
// all, with a status that says it was stopped.
#include "support/folder_test.h"
#include "support/run_recess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

TEST(Signals, TermIntAndHupEndARunCleanlyWithItsSummaryAndAStatusThatSaysSo) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const auto root = test_support::fresh_dir("signal");
    const auto trace = root / "t.jsonl", out = root / "out";
    const std::string bin = test_support::binary();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child sends its stdout to a file for the summary check and drops stderr, then becomes
    // the game binary.
    if (pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--seconds", "100000", "--seed", "3", "--data-dir",
            (root / "data").c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
      // the test process.
      _exit(127);
    }
    // Stopped once it plays the slap cards, in the middle of a mini-game.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The trace file is polled until the scene's name shows up. After 20 s the signal goes out
    // anyway, so a stalled run is not waited on for its 100000 seconds.
    while (read_file(trace).find("\"SlapScene\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal left to its default action would make WIFEXITED false, so this proves that the
    // process ended through its own exit.
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of stopping";
    // For example SIGTERM is 15 and gives 143, SIGINT gives 130 and SIGHUP 129.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_NE(read_file(out).find("summary SlapScene: played 1"), std::string::npos) << read_file(out);
    std::istringstream lines(read_file(trace));
    std::vector<nlohmann::json> parsed;
    for (std::string line; std::getline(lines, line);) {
      // With exceptions off, a bad line yields a discarded value, so a record cut short by the
      // stop fails with its text shown.
      parsed.push_back(nlohmann::json::parse(line, nullptr, false));
      ASSERT_FALSE(parsed.back().is_discarded()) << line;
    }
    ASSERT_FALSE(parsed.empty());
    EXPECT_EQ(parsed.back()["type"], "summary") << "the trace ends with the summary";
    // find returning 0 means the log text must begin with these words.
    EXPECT_TRUE(std::any_of(parsed.begin(), parsed.end(), [&](const nlohmann::json& l) {
      return l["type"] == "log" && l["text"].get<std::string>().find("stopped by SIG") == 0;
    }));
    fs::remove_all(root);
  }
}

}  // namespace
