// The --ads spec and the simulated service's load outcomes, raised on its own thread in
// lock-step with the frames, or on the main thread where there are no threads (the browser).
#include "engine/loop/driver_hooks.h"
#include "engine/services/ads_simulated.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace recess;
using namespace recess::ads;

namespace {

// The rejected rows give only spec and ok. Aggregate initialization zeroes their other fields, and
// the loop moves on before comparing them.
TEST(AdsSpec, ParsesEachWordAndRejectsWhatIsWrong) {
  struct Case {
    const char* spec;
    bool ok;
    bool off, fail;
    double fill, delay;
  };
  // The accepted rows also fix the defaults: an empty spec means fill 1 and delay 1.5, and a word
  // left out keeps its default. A space after the comma is allowed, as in "delay=0.5, fail".
  const Case cases[] = {
      {"", true, false, false, 1, 1.5},         {"off", true, true, false, 1, 1.5},
      {"fill=0.9", true, false, false, 0.9, 1.5}, {"delay=0.5, fail", true, false, true, 1, 0.5},
      {"fill=1.5", false},                       {"delay=-1", false},
      {"delay=", false},                         {"off=1", false},
      {"sometimes", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = SimulatedConfig::parse(c.spec, &error);
    // This has to be an ASSERT: on a mismatch the test ends here, before an empty optional could
    // be dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.spec;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.spec;
      continue;
    }
    EXPECT_EQ(parsed->off, c.off) << c.spec;
    EXPECT_EQ(parsed->fail, c.fail) << c.spec;
    EXPECT_DOUBLE_EQ(parsed->fill, c.fill) << c.spec;
    EXPECT_DOUBLE_EQ(parsed->delay, c.delay) << c.spec;
  }
}

struct Outcome {
  // Atomic because the handlers may run on the service's thread while the test reads the counts
  // between frames.
  std::atomic<int> loaded{0}, failed{0};
  std::atomic<bool> on_main{false};
};

// Counts the outcomes of one ad. The outcome is held by reference, so it must outlive the last
// event raised. on_main is only ever set to true, and only by a load.
void watch(Ad& ad, Outcome& o, std::thread::id main) {
  ad.on_loaded.subscribe([&o, main](const void*, const EventArgs&) {
    ++o.loaded;
    if (std::this_thread::get_id() == main) o.on_main = true;
  });
  ad.on_failed_to_load.subscribe([&o](const void*, const LoadError&) { ++o.failed; });
}

class SimulatedAdsByThread : public ::testing::TestWithParam<bool> {};

TEST_P(SimulatedAdsByThread, ALoadCompletesInTheFrameItsDelayEnds) {
  SimulatedConfig c;
  c.delay = 0.5;
  c.own_thread = GetParam();
  SimulatedAds service(c);
  FrameLoop loop;
  Outcome o;
  auto ad = service.create_interstitial("unit");
  watch(*ad, o, std::this_thread::get_id());
  // A frame at time 0 comes before the load, so the delay is counted from 0.
  driver_hooks::run_frame(loop, 0, {});
  ad->load({});
  int frame = 1;
  // The increment runs after each frame, so frame - 1 is the frame that brought the event: 30 / 60
  // = 0.5 s. The bound of 120 makes a load that never completes fail the test instead of hanging
  // it.
  for (; frame < 120 && o.loaded == 0; ++frame) driver_hooks::run_frame(loop, frame / 60.0, {});
  EXPECT_EQ(frame - 1, 30);  // 0.5 s at 60 frames per second, no sooner and no later
  EXPECT_TRUE(ad->is_loaded());
  EXPECT_EQ(o.on_main, !GetParam());
}

// The fill draws and the order of outcomes do not depend on where the events are raised.
TEST_P(SimulatedAdsByThread, SeededFillsComeOutTheSameAsOnTheServiceThread) {
  // Returns one letter per ad in the order the outcomes arrive: 'a' to 'x' for a load, and the
  // capital, 32 lower in ASCII, for a failure. A string such as "aBc" thus records both the draws
  // and their order.
  const auto outcomes = [](bool own_thread) {
    SimulatedConfig c = *SimulatedConfig::parse("fill=0.5,delay=0.1,seed=3");
    c.own_thread = own_thread;
    SimulatedAds service(c);
    FrameLoop loop;
    std::string seen;
    std::vector<std::shared_ptr<Ad>> ads;
    for (int i = 0; i < 24; ++i) {
      ads.push_back(service.create_interstitial("unit"));
      const char mark = static_cast<char>('a' + i);
      ads.back()->on_loaded.subscribe([&seen, mark](const void*, const EventArgs&) { seen += mark; });
      ads.back()->on_failed_to_load.subscribe(
          [&seen, mark](const void*, const LoadError&) { seen += static_cast<char>(mark - 32); });
    }
    driver_hooks::run_frame(loop, 0, {});
    // One load per frame, so the requests have a fixed order. With a delay of 0.1 s, or 6 frames,
    // the first outcomes arrive while later ads are still being requested.
    for (std::size_t i = 0; i < ads.size(); ++i) {
      ads[i]->load({});
      driver_hooks::run_frame(loop, static_cast<double>(i + 1) / 60.0, {});
    }
    // The last load is requested just before frame 24, at 0.4 s. These frames start at 1.0 s, well
    // past its delay, so all 24 outcomes are in before the string is returned.
    for (int f = 0; f < 30; ++f) driver_hooks::run_frame(loop, 1.0 + f / 60.0, {});
    return seen;
  };
  const std::string here = outcomes(GetParam());
  EXPECT_EQ(here.size(), 24u);
  // For the MainThread parameter this compares the two ways of raising events. For OwnThread it
  // compares two runs of the same kind, which shows that the seed alone repeats the result.
  EXPECT_EQ(here, outcomes(true));
  // Both outcomes must occur, or the comparison above could hold without the draws mattering.
  EXPECT_NE(here.find_first_of("abcdefghijklmnopqrstuvwx"), std::string::npos);
  EXPECT_NE(here.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWX"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Threads, SimulatedAdsByThread, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OwnThread" : "MainThread"; });

TEST(SimulatedAds, FailAndOffAndNoFill) {
  struct Case {
    const char* spec;
    int loaded, failed;
  };
  // "off" raises neither event, while "fail" and "fill=0" both raise a failure. With no delay, the
  // two frames after the load are enough for an outcome to arrive.
  for (const Case& k : {Case{"fail,delay=0", 0, 1}, Case{"off,delay=0", 0, 0},
                        Case{"fill=0,delay=0", 0, 1}, Case{"fill=1,delay=0", 1, 0}}) {
    SimulatedAds service(*SimulatedConfig::parse(k.spec));
    FrameLoop loop;
    Outcome o;
    auto ad = service.create_rewarded("unit");
    watch(*ad, o, std::this_thread::get_id());
    driver_hooks::run_frame(loop, 0, {});
    ad->load({});
    for (int f = 1; f < 3; ++f) driver_hooks::run_frame(loop, f / 60.0, {});
    EXPECT_EQ(o.loaded, k.loaded) << k.spec;
    EXPECT_EQ(o.failed, k.failed) << k.spec;
  }
}

}  // namespace
