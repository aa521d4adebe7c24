// The schedule file: every field written is read back, what the reader refuses is set aside in a
// copy of its own (never overwritten), one that cannot be read is left alone, identifiers never
// run past their range, and a fire time the file cannot hold is never written.
#include "engine/core/log.h"
#include "engine/services/notifications.h"

#include "support/folder_test.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace recess::notifications {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// The text must be a valid date-time, because the parse result is dereferenced without a check.
LocalDateTime at(const char* text) { return *LocalDateTime::parse(text); }

class ScheduleFile : public test_support::FolderTest {
 protected:
  fs::path file() const { return dir_ / kFileName; }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // reader opens the file. Binary mode keeps the bytes the same for later comparison.
  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
};

TEST_F(ScheduleFile, EveryChannelOptionAndNotificationFieldIsReadBackAsWritten) {
  Channel ch{"7", "Seven", "all options on", Importance::High, true, true, true, true, {100, 0, 250},
             LockScreenVisibility::Secret};
  Notification n{"t", "x", "icon_0", "icon_1", at("2030-06-01T08:30:00"), 3600.5, true, "g", "k", "data", true};
  {
    // The inner scope ends the writer's life before a second object reads the file, so what comes
    // back can only have come from disk.
    FileNotifications f(file());
    f.register_channel(ch);
    // The options left out here keep their defaults, so the file holds a sparse channel next to
    // the full one.
    f.register_channel({"0", "8 Hours", "When 8 hours are not entered"});
    f.send(n, "7");
    // The last second of year 9999 is the latest fire time with a four-digit year, and it must
    // survive the round trip.
    f.send({"plain", "text", "", "", at("9999-12-31T23:59:59")}, "0");
  }
  FileNotifications back(file());
  EXPECT_EQ(back.channel("7"), ch);
  ASSERT_EQ(back.pending().size(), 2u);
  EXPECT_EQ(back.pending()[0].notification, n);
  EXPECT_EQ(back.pending()[1].notification.fire_time.iso(), "9999-12-31T23:59:59");
  EXPECT_TRUE(logs_.empty());
}

TEST_F(ScheduleFile, AFireTimeTheFileCannotHoldIsRefusedAndTheRestStaysReadable) {
  FileNotifications f(file());
  f.register_channel({"0", "8 Hours", "d"});
  // Eight hours past the last second of 9999 is 10000-01-01T07:59:59, a five-digit year. send
  // answers -1 and logs one line, and the next send still works.
  EXPECT_EQ(f.send({"late", "x", "", "", at("9999-12-31T23:59:59").plus_seconds(8 * 3600)}, "0"), -1);
  EXPECT_GT(f.send({"ok", "x", "", "", at("9999-12-31T16:00:00")}, "0"), 0);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("'late' would fire at 10000-01-01T07:59:59"), std::string::npos) << logs_[0];
  // Parsing the text on disk, rather than asking f, shows that the refused notification never
  // reached the file.
  const auto read = FileNotifications::parse(read_file(file()));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->pending.size(), 1u);
  EXPECT_EQ(read->pending[0].notification.title, "ok");
}

TEST_F(ScheduleFile, IdentifiersAtTheTopOfTheRangeAreNumberedAgainInsteadOfOverflowing) {
  // 2147483647 is INT_MAX, so taking the highest identifier plus one for the next notification
  // would overflow.
  write(R"({"format":"recess-notifications","version":1,"channels":[{"id":"0"}],"pending":[)"
        R"({"id":2147483647,"channel":"0","title":"a","text":"","fire":"2030-01-01T00:00:00"},)"
        R"({"id":5,"channel":"0","title":"b","text":"","fire":"2030-01-01T00:00:00"}]})");
  FileNotifications f(file());
  ASSERT_EQ(f.pending().size(), 2u);
  const int id = f.send({"c", "", "", "", at("2030-01-02T00:00:00")}, "0");
  // A set folds duplicates together, so a size of three proves that the two loaded entries and the
  // new one all differ.
  std::set<int> ids;
  for (const auto& p : f.pending()) ids.insert(p.id);
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_TRUE(ids.count(id));
  // The upper bound is strict: INT_MAX itself must have been replaced on the way, so that even the
  // highest identifier in use has a successor that fits an int.
  for (int i : ids) EXPECT_TRUE(i >= 1 && i < INT_MAX) << i;
  EXPECT_TRUE(FileNotifications::parse(read_file(file()))) << "and the file stays readable";
}

TEST_F(ScheduleFile, AFileReadAndFoundBadIsSetAsideInACopyOfItsOwn) {
  // head stops inside the open channel list and one stops just before the fire value. Each case
  // below adds the missing middle or end, so that a single field is at fault in otherwise complete
  // JSON.
  const std::string head = R"({"format":"recess-notifications","version":1,"channels":[)";
  const std::string one = R"("pending":[{"id":1,"channel":"0","title":"a","text":"","fire":)";
  // 4294967299 is 2^32 + 3, which would turn into a plausible 3 if it were cut to 32 bits. The
  // last entry repeats a channel identifier.
  const char* bad[] = {
      "{ broken",
      "[]",
      R"({"format":"recess-notifications","channels":[],"pending":{}})",
      R"({"format":"other","channels":[],"pending":[]})",
      // Channel values out of range are refused, not truncated to some other level.
      R"({"format":"recess-notifications","channels":[{"id":"0","importance":7}],"pending":[]})",
      R"({"format":"recess-notifications","channels":[{"id":"0","importance":2.5}],"pending":[]})",
      R"({"format":"recess-notifications","channels":[{"id":"0","importance":4294967299}],"pending":[]})",
      R"({"format":"recess-notifications","channels":[{"id":"0","lock_screen_visibility":5}],"pending":[]})",
      R"({"format":"recess-notifications","channels":[{"id":"0"},{"id":"0"}],"pending":[]})",
  };
  std::vector<std::string> cases(std::begin(bad), std::end(bad));
  // A five-digit year, a day that February lacks, and a number where text belongs.
  for (const char* fire : {R"("10000-01-01T08:00:00"}]})", R"("2030-02-30T00:00:00"}]})", R"(17}]})"})
    cases.push_back(head + R"({"id":"0"}],)" + one + fire);
  // 2147483648 is one past INT_MAX. INT_MAX itself is still accepted by the reader, as the
  // numbering test above relies on.
  for (const char* id : {"0", "-1", "2147483648", "1.5", "\"1\""})
    cases.push_back(head + R"({"id":"0"}],"pending":[{"id":)" + id +
                    R"(,"channel":"0","title":"a","text":"","fire":"2030-01-01T00:00:00"}]})");
  cases.push_back(head + R"({"id":"0"}],"pending":[{"id":1,"channel":"0","title":"a","text":"","fire":"2030-01-01T00:00:00",)"
                         R"("repeat_interval_seconds":-5}]})");

  // The folder is not emptied between cases, so the copies pile up and each new one needs a free
  // name.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i]);
    logs_.clear();
    write(cases[i]);
    EXPECT_FALSE(FileNotifications::parse(cases[i]));
    FileNotifications f(file());
    EXPECT_TRUE(f.pending().empty());
    ASSERT_EQ(logs_.size(), 1u);
    // Case 0 goes to ".corrupt", case 1 to ".corrupt.1" and so on. The suffix equals the index
    // only while every earlier case was refused, so an accepted case also breaks the names after
    // it.
    const std::string aside = std::string(kFileName) + ".corrupt" + (i ? "." + std::to_string(i) : "");
    EXPECT_NE(logs_[0].find(aside), std::string::npos) << logs_[0];
    EXPECT_EQ(read_file(dir_ / aside), cases[i]);
    // The bad file is moved rather than duplicated, which leaves the name free for the next
    // schedule.
    EXPECT_FALSE(fs::exists(file()));
  }
}

TEST_F(ScheduleFile, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
  // A folder at the file's name exists but cannot be read as text, so its contents were never
  // judged bad and nothing may be set aside.
  fs::create_directory(file());
  FileNotifications f(file());
  f.register_channel({"0", "8 Hours", "d"});
  EXPECT_GT(f.send({"t", "x", "", "", at("2030-01-01T00:00:00")}, "0"), 0);
  EXPECT_EQ(f.pending().size(), 1u) << "kept in memory for this run";
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("is a folder"), std::string::npos) << logs_[0];
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
}

}  // namespace
}  // namespace recess::notifications
