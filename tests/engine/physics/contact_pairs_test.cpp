// The step's touching pairs against the last step's, with fake pairs: which events a sequence of
// substep touches gives, in which order, and what a collision enter reports.
#include "engine/physics/contact_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recess::physics_detail {
namespace {

PairKey key(std::uint64_t a, std::uint64_t b, bool trigger = false) { return {a, b, trigger}; }

struct Step {
  std::vector<std::vector<PairKey>> substeps;  // pairs touching after each substep
};

// Runs the steps; each event reads "+" (enter) or "-" (leave), "t" (trigger) or "c" (collision),
// and "@" the substep its first contact was stored in.
std::vector<std::vector<std::string>> run(ContactPairs& pairs, const std::vector<Step>& steps) {
  std::vector<std::vector<std::string>> out;
  for (const Step& s : steps) {
    pairs.begin_step();
    int substep = 0;
    for (const auto& touching : s.substeps) {
      for (const PairKey& k : touching)
        if (FirstContact* f = pairs.touch(k, {}, {}))
          f->relative_velocity = {static_cast<float>(substep), 0, 0};
      ++substep;
    }
    std::vector<std::string> events;
    for (const PairEvent& e : pairs.end_step())
      events.push_back(std::string(e.enter ? "+" : "-") + (e.trigger ? "t" : "c") + "@" +
                       std::to_string(static_cast<int>(e.first.relative_velocity.x)));
    out.push_back(events);
  }
  return out;
}

TEST(ContactPairs, APairTouchingInAnySubstepCountsForTheWholeStep) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::vector<std::string>> events;
  };
  const PairKey hit = key(1, 2), gate = key(1, 3, true);
  const std::vector<Case> cases{
      {"touch and leave inside one step of four substeps",
       {{{{}, {hit}, {}, {}}}, {{{}, {}, {}, {}}}},
       {{"+c@1"}, {}}},
      {"the first touching substep is the one reported",
       {{{{}, {}, {hit}, {hit}}}},
       {{"+c@2"}}},
      {"still touching in a later step: no second enter",
       {{{{hit}}}, {{{}, {hit}}}, {{{hit}, {}}}},
       {{"+c@0"}, {}, {}}},
      {"a gap of one whole step is a new contact",
       {{{{hit}}}, {{{}}}, {{{hit}}}},
       {{"+c@0"}, {}, {"+c@0"}}},
      {"a trigger crossed inside one step: enter, then leave the next step",
       {{{{}, {gate}, {gate}, {}}}, {{{}, {}, {}, {}}}},
       {{"+t@1"}, {"-t@0"}}},
      {"one substep per step, as the plain world steps",
       {{{{gate}}}, {{{gate}}}, {{{}}}},
       {{"+t@0"}, {}, {"-t@0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContactPairs pairs;
    EXPECT_EQ(run(pairs, c.steps), c.events);
  }
}

TEST(ContactPairs, LeavesComeBeforeEntersEachInCreationOrder) {
  ContactPairs pairs;
  pairs.begin_step();
  for (PairKey k : {key(5, 9, true), key(2, 7, true), key(1, 8)}) pairs.touch(k, {}, {});
  pairs.end_step();
  pairs.begin_step();
  // Touched out of order, across substeps: the events still come sorted by ids.
  for (PairKey k : {key(4, 6, true), key(3, 9), key(1, 2, true)}) pairs.touch(k, {}, {});
  pairs.touch(key(1, 8), {}, {});
  const auto events = pairs.end_step();
  ASSERT_EQ(events.size(), 5u);
  // Leaves: (2,7) then (5,9); the collision pair (1,8) goes on touching. Enters: (1,2), (3,9), (4,6).
  const std::vector<std::pair<bool, bool>> kinds{{false, true}, {false, true}, {true, true},
                                                 {true, false}, {true, true}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].enter, kinds[i].first) << i;
    EXPECT_EQ(events[i].trigger, kinds[i].second) << i;
  }
  for (PairKey k : {key(1, 2, true), key(3, 9), key(4, 6, true), key(1, 8)})
    EXPECT_TRUE(pairs.touching(k));
  for (PairKey k : {key(2, 7, true), key(5, 9, true)}) EXPECT_FALSE(pairs.touching(k));
}

TEST(ContactPairs, ACollidersPairsEndWithoutLeavesWhenItIsDropped) {
  ContactPairs pairs;
  pairs.begin_step();
  pairs.touch(key(1, 2, true), {}, {});
  pairs.touch(key(2, 3, true), {}, {});
  pairs.touch(key(3, 4, true), {}, {});
  pairs.end_step();
  // Dropped between steps (a handler destroyed it) and in the middle of one.
  pairs.drop(2);
  pairs.begin_step();
  pairs.touch(key(4, 5, true), {}, {});
  pairs.drop(4);
  EXPECT_TRUE(pairs.end_step().empty());
  EXPECT_FALSE(pairs.touching(key(1, 2, true)));
  EXPECT_FALSE(pairs.touching(key(3, 4, true)));
  // Back in the world while still overlapping: a fresh enter.
  pairs.begin_step();
  ASSERT_NE(pairs.touch(key(1, 2, true), {}, {}), nullptr);
  EXPECT_EQ(pairs.end_step().size(), 1u);
}

}  // namespace
}  // namespace recess::physics_detail
