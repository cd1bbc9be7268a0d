/*
 * Checks the reason reported when a lifted checker has no target, with a table of positions that
 * includes one where a move exists. An entry builds its match in a function, because placing
 * checkers and throwing take several calls. The loop then lifts the top checker of the given point
 * and compares the reason.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/rules/Explain.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"

namespace rules {
namespace {

TEST(Explain, EveryReasonALiftedCheckerHasNoTarget) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<OwnedMatch>()> position;
        int32_t lifted;
        NoTargetReason reason;
    };
    const Case cases[] = {
        {"a checker with a move",
         [] {
             auto m = std::make_unique<OwnedMatch>(1);
             m->SetStart();
             m->Throw(1, 3, 1);
             return m;
         },
         24, NoTargetReason::None},
        {"a checker waits on the bar",
         [] {
             // The bar checker could enter on 15 with the 3, yet the checker on 24 still has to
             // wait.
             auto m = std::make_unique<OwnedMatch>(
                 1, std::initializer_list<OwnedMatch::Group>{{1, 26, 1}, {1, 24, 14}, {2, 20, 15}});
             m->Throw(1, 3, 1);
             return m;
         },
         24, NoTargetReason::EnterFromBar},
        {"the head gave its checker this turn",
         [] {
             auto m = std::make_unique<OwnedMatch>(
                 2, std::initializer_list<OwnedMatch::Group>{{1, 13, 15}, {2, 1, 15}});
             m->Throw(1, 5, 2);
             // Points 18 and 15 are open, so the count of head moves alone holds the checker back.
             m->state.headMoves = 1;
             return m;
         },
         13, NoTargetReason::OneFromHead},
        {"a sixth point in a row ahead of every opposing checker",
         [] {
             // White on 15...18 and 20; 14 -> 19 would close six in a row with black behind.
             auto m = std::make_unique<OwnedMatch>(2);
             for (int32_t point : {15, 16, 17, 18, 20})
                 m->Place(1, point, 2);
             m->Place(1, 14, 1);
             m->Place(1, 13, 4);
             m->Place(2, 5, 15);
             // With 5-5 this checker has to step on 19 first, so refusing that step leaves it no
             // target.
             m->Throw(1, 5, 5);
             return m;
         },
         14, NoTargetReason::BlockOfSix},
        {"a die would bear off before every checker is home",
         [] {
             auto m = std::make_unique<OwnedMatch>(
                 2, std::initializer_list<OwnedMatch::Group>{{1, 8, 1}, {1, 20, 14}, {2, 1, 15}});
             // The 5 leads from 8 exactly to white's bear-off column 13, but 14 checkers still
             // stand on 20.
             m->Throw(1, 6, 5);
             return m;
         },
         8, NoTargetReason::NotAllHome},
        {"both points the dice reach are closed",
         [] {
             auto m = std::make_unique<OwnedMatch>(1);
             m->Place(1, 24, 1);
             m->BearOff(1, 14);
             // The pairs stand on 1 and 2. The combined move to 3 fails too, since both points on
             // its way are closed.
             m->Place(2, stepTarget(1, 1, 24, 1), 2);
             m->Place(2, stepTarget(1, 1, 24, 2), 2);
             m->Place(2, 14, 11);
             m->Throw(1, 1, 2);
             return m;
         },
         24, NoTargetReason::NoDieFits},
    };
    for (const Case& c : cases) {
        auto m = c.position();
        const ChipData* chip = topChip(m->state, c.lifted);
        ASSERT_NE(chip, nullptr) << c.name;
        EXPECT_EQ(noTargetReason(m->state, *chip), c.reason) << c.name;
    }
}

}  // namespace
}  // namespace rules
