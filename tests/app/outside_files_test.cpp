// The game binary against bad files and hostile paths in its data folder and on its command
// line: a planted link, files that are folders, FIFOs, devices, huge or unreadable, corrupt
// stores met twice, reminders at the end of time, a trace aimed at a store, a disk that fills.
#include "support/folder_test.h"
#include "support/run_recess.h"
#include "support/unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::fresh_dir;
using test_support::run_game;

constexpr const char* kSchedule = "notifications.json";

// Quotes a path for the shell that runs the command lines below. Nothing inside is escaped, so the
// path itself must hold no single quote.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// Reads a trace of one JSON value per line. parse throws on a line that is not JSON, so a test
// that calls this also checks that no stray text got into the file.
std::vector<nlohmann::json> trace_of(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::istringstream in(read_file(p));
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Counts newline characters, so a last line without one is not counted: two lines with a single
// break between them give 1. Asking for exactly 1 therefore also asks for a finished line.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(OutsideFiles, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  const auto root = fresh_dir("planted");
  const auto victim = root / "victim.txt";
  std::ofstream(victim) << "KEEP\n";
  fs::create_directory(root / "D");
  fs::create_symlink(victim, root / "D" / "prefs.json.tmp");
  // The click moves the game to SlapScene, which it records in prefs.json, so the save really
  // happens with the link in its way.
  std::ofstream(root / "play.txt") << "0.5 click Play\n";
  const auto r = run_game("--headless --seconds 2 --input " + q(root / "play.txt") + " --data-dir " + q(root / "D"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(victim), "KEEP\n");
  EXPECT_TRUE(fs::is_symlink(root / "D" / "prefs.json.tmp"));
  EXPECT_FALSE(fs::is_symlink(root / "D" / "prefs.json"));
  EXPECT_NE(read_file(root / "D" / "prefs.json").find("\"LastScene\": \"SlapScene\""), std::string::npos);
  fs::remove_all(root);
}

TEST(OutsideFiles, AnInputScriptThatIsNotAReadableFileIsRefusedBeforeAnythingIsWritten) {
  const auto root = fresh_dir("input");
  fs::create_directory(root / "folder");
  ::mkfifo((root / "fifo").c_str(), 0644);
  // The stream is a temporary, closed before the resize. 65 MiB is 68,157,440 bytes, just past the
  // limit of 64 MB (67,108,864).
  std::ofstream(root / "huge");
  fs::resize_file(root / "huge", 65u << 20);  // sparse: refused by its size, never read
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "is not a regular file"},
      {(root / "folder").string(), "is a folder"},
      {(root / "fifo").string(), "is not a regular file"},
      {(root / "huge").string(), "is larger than 64 MB"},
      {(root / "absent").string(), "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto data = root / "data";
    // Opening a FIFO that has no writer blocks and /dev/zero never ends, so a game that tried to
    // read either would hang; timeout then ends it with a status other than 2 and the check fails.
    const auto r = run_game("--headless --seconds 1 --input " + q(c.path) + " --data-dir " + q(data), "timeout 20");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--input: '" + c.path + "' " + c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data)) << "nothing written before the input is known good";
  }
  fs::remove_all(root);
}

TEST(OutsideFiles, BadFilesInTheDataFolderAreLoggedInTheTraceFromItsFirstLineAndTheGameStarts) {
  const auto root = fresh_dir("badfiles");
  const auto data = root / "data";
  // Each store is bad in its own way: a folder where a file belongs, JSON cut short, a link to an
  // endless device and a FIFO nobody writes to. create_directories also makes the data folder that
  // the next lines need.
  fs::create_directories(data / "settings.json");
  std::ofstream(data / "prefs.json") << "{ cut off";
  fs::create_symlink("/dev/zero", data / "player.fun");
  ::mkfifo((data / kSchedule).c_str(), 0644);
  const auto r = run_game("--headless --seconds 2 --data-dir " + q(data) + " --trace " + q(root / "t.jsonl"), "timeout 20");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> errors;
  for (const auto& l : trace_of(root / "t.jsonl"))
    if (l["type"] == "error" || l["type"] == "log") errors.push_back(l["text"]);
  const char* expected[] = {"settings file", "preference file", "notifications:"};
  for (const char* e : expected)
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& t) { return t.find(e) == 0; }))
        << e << " missing from the trace";
  EXPECT_TRUE(fs::is_directory(data / "settings.json"));
  EXPECT_EQ(read_file(data / "prefs.json.corrupt"), "{ cut off");
  fs::remove_all(root);
}

TEST(OutsideFiles, EverySetAsideCopyIsKeptAndAStoreThatMayNotBeReadIsLeftAsItIs) {
  const auto root = fresh_dir("setaside");
  const auto data = root / "data";
  fs::create_directories(data);
  // Each round overwrites what the previous run left, so the second run meets a bad store while a
  // .corrupt copy from the first already exists. That copy must survive, and the new one takes the
  // suffix .corrupt.1.
  for (const char* bad : {"first", "second"}) {
    std::ofstream(data / "prefs.json") << bad;
    std::ofstream(data / kSchedule) << bad;
    const auto r = run_game("--headless --seconds 2 --data-dir " + q(data));
    EXPECT_EQ(r.status, 0) << r.err;
  }
  for (const std::string name : {"prefs.json", kSchedule}) {
    EXPECT_EQ(read_file(data / (name + ".corrupt")), "first") << name;
    EXPECT_EQ(read_file(data / (name + ".corrupt.1")), "second") << name;
  }
  EXPECT_NE(read_file(data / kSchedule).find("45.6M WON!"), std::string::npos)
      << "the reminders are scheduled again in a fresh file";

  // Unreadable for the player who runs the game: kept whole, not set aside, not replaced.
  fs::remove_all(data);
  fs::create_directories(data);
  // The game may run as another user, who has to enter both folders and write in the inner one. It
  // also makes the test strict: with a writable folder the game could rename or replace the
  // unreadable file, so its survival is the game's own choice.
  fs::permissions(root, fs::perms::all);
  fs::permissions(data, fs::perms::all);
  // Valid preferences naming a scene other than the one the click leads to, so a rewrite of the
  // file would show in the comparison below.
  const std::string progress = R"({"format":"recess-prefs","version":1,"values":{"LastScene":"Sugar"}})";
  std::ofstream(data / "prefs.json") << progress;
  fs::permissions(data / "prefs.json", fs::perms::none);
  std::ofstream(root / "play.txt") << "0.5 click Play\n";
  // Root ignores permission bits and would read the file anyway, so under root the game is started
  // as user 65534. An ordinary user needs no switch, since a mode of none shuts out the owner too.
  const std::string as_nobody = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const auto r = run_game("--headless --seconds 2 --input " + q(root / "play.txt") + " --data-dir " + q(data), as_nobody);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("prefs.json' cannot be read (Permission denied); left it as it is"), std::string::npos) << r.err;
  fs::permissions(data / "prefs.json", fs::perms::owner_read);
  EXPECT_EQ(read_file(data / "prefs.json"), progress);
  EXPECT_FALSE(fs::exists(data / "prefs.json.corrupt"));
  fs::remove_all(root);
}

TEST(OutsideFiles, RemindersAtTheEndOfTimeAreWrittenOnlyWhereTheyCanBeReadBack) {
  const auto root = fresh_dir("endoftime");
  const auto data = root / "data";
  // The reminders lie 8, 16, 24 and 48 hours ahead. From the first clock all four fall in the year
  // 10000; from the second they fall at 04:00, 12:00 and 20:00 on 31 December and, for the last,
  // on 1 January 10000. Both rounds share one data folder, so the second run also meets the
  // schedule left by the first.
  for (const char* clock : {"9999-12-31T23:59:59", "9999-12-30T20:00:00"}) {
    SCOPED_TRACE(clock);
    const auto r = run_game("--headless --seconds 2 --clock " + std::string(clock) + " --data-dir " + q(data));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("past the last time a schedule holds"), std::string::npos) << r.err;
    const auto listed = run_game("notifications --data-dir " + q(data));
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.find("10000-"), std::string::npos) << listed.out;
  }
  const auto listed = run_game("notifications --data-dir " + q(data));
  EXPECT_EQ(lines(listed.out), 3) << "the 8-, 16- and 24-hour reminders fit, the 48-hour one does not:\n"
                                  << listed.out;
  EXPECT_FALSE(fs::exists(data / (std::string(kSchedule) + ".corrupt")));
  fs::remove_all(root);
}

// Every output (the trace, a mix, a screenshot) goes through one rule: never a store, a set-aside
// copy, the input script, the data folder itself (even before it exists), or another output.
TEST(OutsideFiles, AnOutputAimedAtAFileTheRunKeepsOrReadsIsRefusedAndTheFileKept) {
  const auto root = fresh_dir("conflict");
  const auto data = root / "data";
  fs::create_directories(data);
  const std::string prefs = R"({"format":"recess-prefs","version":1,"values":{}})";
  std::ofstream(data / "prefs.json") << prefs;
  std::ofstream(data / "prefs.json.corrupt") << "an earlier bad one";
  std::ofstream(root / "play.txt") << "0.5 click Play\n";
  // player.fun does not exist, so this link dangles; the check has to follow it by its target's
  // path and cannot rely on comparing two existing files.
  fs::create_symlink(data / "player.fun", root / "link");
  // Paths come in several spellings: through ".", through ".." and through a link. The name
  // player.fun.corrupt.4 is refused although there is no such file, so the rule goes by the name
  // and not by what is on disk.
  const struct {
    const char* option;
    std::string path;
    const char* says;
  } cases[] = {
      {"--trace", (data / "prefs.json").string(), "is prefs.json of the data folder"},
      {"--screenshot", (data / "prefs.json").string(), "is prefs.json of the data folder"},
      {"--trace", (data / "." / "settings.json").string(), "is settings.json of the data folder"},
      {"--screenshot", (root / "link").string(), "is player.fun of the data folder"},
      {"--screenshot", (data / kSchedule).string(), "is notifications.json of the data folder"},
      {"--trace", (data / "prefs.json.corrupt").string(), "is a set-aside copy of prefs.json"},
      {"--screenshot", (data / "player.fun.corrupt.4").string(), "is a set-aside copy of player.fun"},
      {"--trace", (root / "data" / ".." / "play.txt").string(), "is the input script"},
      {"--screenshot", (root / "play.txt").string(), "is the input script"},
      {"--mix", (data / "prefs.json").string(), "is prefs.json of the data folder"},
      {"--mix", (data / "prefs.json.corrupt").string(), "is a set-aside copy of prefs.json"},
      {"--mix", (root / "play.txt").string(), "is the input script"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.path);
    // A screenshot is the window's (refused before the window opens); the rest are headless.
    const std::string run = std::string(c.option) == "--screenshot" ? "--screenshot-at 0.5" : "--headless";
    const auto r = run_game(run + " --seconds 1 --input " + q(root / "play.txt") + " --data-dir " + q(data) + " " +
                            c.option + " " + q(c.path));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(std::string(c.option) + " '"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_file(data / "prefs.json"), prefs);
  EXPECT_EQ(read_file(data / "prefs.json.corrupt"), "an earlier bad one");
  EXPECT_EQ(read_file(root / "play.txt"), "0.5 click Play\n");
  EXPECT_FALSE(fs::exists(data / "player.fun"));

  // The data folder's own path, before the folder is made, and a folder it is to lie in.
  const auto later = root / "later" / "data";
  for (const fs::path& p : {later, later.parent_path()}) {
    const auto r = run_game("--headless --seconds 1 --data-dir " + q(later) + " --trace " + q(p));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the data folder"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p));
  }
  for (const char* other : {"--screenshot", "--mix"}) {
    const std::string run = std::string(other) == "--screenshot" ? "--screenshot-at 0.5" : "--headless";
    const auto both = run_game(run + " --seconds 1 --data-dir " + q(data) + " --trace " + q(root / "out") + " " +
                               other + " " + q(root / "." / "out"));
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("is another output of this run"), std::string::npos) << both.err;
  }
  fs::remove_all(root);
}

TEST(OutsideFiles, AMixIsForHeadlessRunsAndNeedsAFileName) {
  const auto root = fresh_dir("mixname");
  // Three separate refusals: a mix asked of a windowed run; "-", which --trace takes as standard
  // output but a mix does not; and a file whose folder does not exist. The last also gives 2, the
  // status of a refused run, and not the 1 of a trace that fails midway.
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"--seconds 1 --mix " + q(root / "m.wav"), "--mix: not in the window"},
      {"--headless --seconds 1 --mix -", "--mix writes a WAV file and needs its name"},
      {"--headless --seconds 1 --mix " + q(root / "no" / "such" / "m.wav"), "--mix: couldn't write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = run_game(c.args + " --data-dir " + q(root / "data"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  fs::remove_all(root);
}

TEST(OutsideFiles, ATraceThatCannotBeWrittenEndsTheRunWithALineAndAFailingStatus) {
  const auto root = fresh_dir("fulltrace");
  // State dumps make the trace outgrow a 4 KB limit within seconds; the stores stay under it.
  {
    // The inner block closes the stream, and so flushes the script, before the game reads it. The
    // dumps fall at 0.25, 0.5 and so on up to 5 s.
    std::ofstream dumps(root / "dump.txt");
    for (int i = 1; i <= 20; ++i) dumps << i * 0.25 << " dump\n";
  }
  // The prefix is put in front of the game's command: ulimit is a shell builtin, so it ends with a
  // semicolon and sets the limit for the shell that then starts the game.
  const struct {
    const char* what;
    std::string trace;
    std::string prefix;
    const char* says;
  } cases[] = {
      {"a full disk", "/dev/full", "", "No space left on device"},
      // Past `ulimit -f`, a write fails instead of the signal killing the game.
      {"a file size limit", (root / "t.jsonl").string(), "ulimit -f 8;", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = run_game("--headless --seconds 60 --input " + q(root / "dump.txt") + " --data-dir " +
                                q(root / "data") + " --trace " + q(c.trace),
                            c.prefix);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("--trace: couldn't write '" + c.trace + "': " + c.says), std::string::npos) << r.err;
  }
  fs::remove_all(root);
}

// `--trace -` into a pipe whose reader goes away: the documented status 1 and one line, not a
// death by SIGPIPE.
TEST(OutsideFiles, ATraceIntoAPipeThatClosesEndsTheRunWithStatusOne) {
  const auto root = fresh_dir("pipe");
  // PIPESTATUS belongs to bash, while std::system uses sh, hence the nested shell; the backslash
  // keeps sh from expanding it first. It yields the game's own status, where the pipeline's would
  // be that of head. head leaves after 100 bytes, and the long run is there so that the game is
  // still writing then.
  const std::string cmd = "bash -c \"'" + test_support::binary() + "' --headless --autoplay --seconds 600 --data-dir " +
                          q(root / "data") + " --trace - 2>" + q(root / "err") +
                          " | head -c 100 >/dev/null; exit \\${PIPESTATUS[0]}\"";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  // A game killed by SIGPIPE would show here as 141, that is 128 + 13.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = read_file(root / "err");
  EXPECT_EQ(lines(err), 1) << err;
  EXPECT_NE(err.find("--trace: couldn't write to standard output: Broken pipe; stopping the run"), std::string::npos)
      << err;
  fs::remove_all(root);
}

// Started with its standard descriptors closed, the game opens /dev/null in their place first:
// the trace (or a store) never takes number 2, where log lines would land in it.
TEST(OutsideFiles, StartedWithoutStandardDescriptorsTheGameKeepsItsFilesApartFromThem) {
  const auto root = fresh_dir("closedfds");
  // The two clicks on missing controls cause error lines, and the Play click between them causes a
  // save, so both the trace and a store are written in a run that started with descriptor 2
  // closed.
  std::ofstream(root / "play.txt") << "0.2 click NoSuchControl\n0.5 click Play\n0.7 click Nothing\n";
  const std::string cmd = "'" + test_support::binary() + "' --headless --seconds 1 --input " + q(root / "play.txt") +
                          " --data-dir " + q(root / "data") + " --trace " + q(root / "t.jsonl") + " 2>&-";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const auto trace = trace_of(root / "t.jsonl");  // every line JSON: throws otherwise
  EXPECT_GE(std::count_if(trace.begin(), trace.end(), [](const auto& l) { return l["type"] == "error"; }), 2);
  EXPECT_NO_THROW(nlohmann::json::parse(read_file(root / "data" / "prefs.json")));
  fs::remove_all(root);
}

// The reminders listed come from a file anyone could have edited: shown escaped and cut.
TEST(OutsideFiles, TheListedRemindersShowTitlesEscapedAndCut) {
  const auto root = fresh_dir("listed");
  const auto data = root / "data";
  fs::create_directories(data);
  // The title starts with terminal control sequences: 14 bytes, then 1,048,576 letters, which
  // makes the 1,048,590 bytes reported below. The count is thus of the raw title, before escaping
  // and cutting.
  nlohmann::json p = {{"id", 1}, {"channel", "0"}, {"title", "\x1b[2J\x1b]0;owned\x07" + std::string(1 << 20, 'T')},
                      {"text", "line\nbreak"}, {"fire", "2027-01-01T08:00:00"}};
  std::ofstream(data / kSchedule) << nlohmann::json{{"format", "recess-notifications"}, {"version", 1},
                                                     {"channels", nlohmann::json::array()},
                                                     {"pending", {p}}}.dump();
  const auto listed = run_game("notifications --data-dir " + q(data));
  EXPECT_EQ(listed.status, 0) << listed.err;
  // The newline inside the text must come out as an escape; printed raw, it would make this two
  // lines.
  EXPECT_EQ(lines(listed.out), 1) << listed.out;
  EXPECT_LT(listed.out.size(), 400u);
  EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
  EXPECT_NE(listed.out.find("'\\x1b[2J\\x1b]0;owned\\x07TTT"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("(1048590 bytes)"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("'line\\x0abreak'"), std::string::npos) << listed.out;
  fs::remove_all(root);
}

TEST(OutsideFiles, WithNoHomeAndNoDataVariablesTheGameRefusesToGuessAFolder) {
  const auto root = fresh_dir("nohome");
  // env -i drops HOME along with everything else, and a relative XDG_DATA_HOME counts as not set.
  // The game runs from the empty folder root, so a folder guessed from the working directory would
  // show up in it.
  for (const std::string env : {"env -i", "env -i XDG_DATA_HOME=relative/path"}) {
    SCOPED_TRACE(env);
    const auto r = run_game("--headless --seconds 1", "cd " + q(root) + " && " + env);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no data folder"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(root)) << "nothing made under the working folder";
  }
  // With an absolute path the variable alone is enough, without HOME, and the stores go into a
  // recess folder under it.
  const auto r = run_game("--headless --seconds 1", "cd " + q(root) + " && env -i XDG_DATA_HOME=" + root.string() + "/xdg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(root / "xdg" / "recess" / "player.fun"));
  fs::remove_all(root);
}

}  // namespace
