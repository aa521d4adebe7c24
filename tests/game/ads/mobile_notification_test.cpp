// The reminders in-process: what is sent, with which icons, from lists the scene already filled.
#include "engine/core/clock.h"
#include "engine/services/notifications.h"
#include "game/ads/mobile_notification_android.h"
#include "support/scene_fixture.h"
#include "support/folder_test.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace recess;

namespace {

// The tests put an in-memory notification service and a virtual clock in place before any scene
// loads, let the component run through its one-second wait, then read back what is pending. The
// last test uses no scene: it writes a schedule through the file-backed service and reads it again
// from disk.
class Reminders : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    auto owned = std::make_unique<notifications::MemoryNotifications>();
    // The raw pointer is taken before ownership moves to the installed slot, and stays usable
    // until TearDown puts the previous service back.
    service_ = owned.get();
    previous_ = notifications::install(std::move(owned));
    clock::set(std::make_unique<VirtualClock>(*LocalDateTime::parse("2024-03-01T20:00:00")));
  }
  void TearDown() override {
    // The scene goes first, while the in-memory service is still installed, so nothing in its
    // teardown reaches the previous one.
    SceneFixture::TearDown();
    notifications::install(std::move(previous_));
  }
  notifications::MemoryNotifications* service_ = nullptr;
  std::unique_ptr<notifications::NotificationService> previous_;
};

TEST_F(Reminders, ListsThatAlreadyHoldTextsSendTheirFirstElementsWithBothIcons) {
  // The lists are filled while the scene is being built, before the component's first frame. Two
  // lists are set, yet four reminders are expected, and "second" must not be among them.
  load({{"Splash", [](Scene& s) {
           auto& m = s.create("Notifications").add_component<game::MobileNotificationAndroid>();
           m.eightHoursNoti = {"come back"};
           m.sixteenHoursNoti = {"we miss you", "second"};
         }}});
  step();
  EXPECT_TRUE(service_->pending().empty());  // nothing before the 1-second wait
  run_seconds(1.1);
  const auto pending = service_->pending();
  ASSERT_EQ(pending.size(), 4u);
  EXPECT_EQ(pending[0].notification.text, "come back");
  EXPECT_EQ(pending[1].notification.text, "we miss you");
  EXPECT_EQ(pending[2].notification.text, "Legend game come and play!");
  for (const auto& p : pending) {
    EXPECT_EQ(p.notification.small_icon, "icon_0");
    EXPECT_EQ(p.notification.large_icon, "icon_1");
    EXPECT_FALSE(p.notification.repeat_interval_seconds);
  }
  const auto channel = service_->channel("3");
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->name, "48 Hours");
  EXPECT_EQ(channel->description, "When 48 hours are not entered");
  EXPECT_EQ(channel->importance, notifications::Importance::Default);
}

TEST_F(Reminders, LeavingWithinTheFirstSecondCancelsTheOldOnesAndSchedulesNothing) {
  // An old reminder is planted first; without it, an empty schedule at the end would not show that
  // anything was cancelled.
  service_->register_channel({"0", "8 Hours", "old"});
  service_->send({"old", "old", "icon_0", "icon_1", {}}, "0");
  load({{"Splash", [](Scene& s) { s.create("N").add_component<game::MobileNotificationAndroid>(); }},
        {"Other", [](Scene&) {}}});
  step();
  // The scene changes after a single frame, well inside the one-second wait, and the two seconds
  // that follow would expose a wait that outlived its scene.
  SceneManager::get().load("Other");
  run_seconds(2);
  EXPECT_TRUE(service_->pending().empty());
}

TEST(NotificationFile, SurvivesAReopenAndABrokenFileStartsEmpty) {
  std::vector<std::string> logs;
  const test_support::ScratchFolder scratch(logs);
  const auto& dir = scratch.dir;
  const auto file = dir / notifications::kFileName;
  {
    // The inner scope destroys the writer before the file is reopened, so the reminder found
    // afterwards can only have come from disk.
    notifications::FileNotifications n(file);
    n.register_channel({"2", "24 Hours", "d"});
    n.send({"t", "x", "icon_0", "icon_1", *LocalDateTime::parse("2024-03-02T20:00:00")}, "2");
  }
  notifications::FileNotifications reopened(file);
  ASSERT_EQ(reopened.pending().size(), 1u);
  EXPECT_EQ(reopened.pending()[0].notification.fire_time.iso(), "2024-03-02T20:00:00");
  { std::ofstream(file) << "{ broken"; }
  // A new instance is needed here because the reopened one read the file before it was
  // overwritten.
  EXPECT_TRUE(notifications::FileNotifications(file).pending().empty());
}

}  // namespace
