/*
 * Feeds throws into a tally and checks the counts, the fairness statistic and the text form, which
 * must survive a round trip and be refused when its numbers contradict each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/DiceTally.h"

namespace {

TEST(DiceTally, CountsFacesAndDoublesOfEveryThrow) {
    DiceTally t;
    t.Add(3, 5);
    t.Add(6, 6);
    t.Add(0, 4);  // not a throw
    EXPECT_EQ(t.throws, 2);
    EXPECT_EQ(t.faces[2], 1);
    EXPECT_EQ(t.faces[4], 1);
    EXPECT_EQ(t.faces[5], 2);
    EXPECT_EQ(t.doubles[5], 1);
    EXPECT_EQ(t.doubles[2], 0);
}

TEST(DiceTally, ChiSquareAgainstOneInSix) {
    DiceTally even;
    // One double of each face makes 12 dice, two per face, exactly the expected 12 / 6, so each
    // term is zero.
    for (int v = 1; v <= 6; ++v)
        even.Add(v, v);
    EXPECT_DOUBLE_EQ(even.ChiSquare(), 0.0);
    EXPECT_TRUE(even.LooksFair());
    // 60 dice all showing six: (50² + 5 · 10²) / 10 = 300.
    DiceTally loaded;
    for (int i = 0; i < 30; ++i)
        loaded.Add(6, 6);
    EXPECT_DOUBLE_EQ(loaded.ChiSquare(), 300.0);
    EXPECT_FALSE(loaded.LooksFair());
}

TEST(DiceTally, ReadsBackWhatItWroteAndRefusesWhatDoesNotAddUp) {
    DiceTally t;
    t.Add(1, 2);
    t.Add(4, 4);
    const auto back = DiceTally::FromText(t.ToText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->faces, t.faces);
    EXPECT_EQ(back->doubles, t.doubles);
    EXPECT_EQ(back->throws, 2);
    // A throw adds two dice to the faces, so two throws with a face sum of 2 are refused, as are a
    // negative count and three doubles in one throw.
    for (const std::string bad :
         {"", "[]", "{\"faces\":[1,1,0,0,0,0],\"doubles\":[0,0,0,0,0,0]}",
          "{\"faces\":[1,1,0,0,0,0],\"doubles\":[0,0,0,0,0,0],\"throws\":2}",
          "{\"faces\":[-2,4,0,0,0,0],\"doubles\":[0,0,0,0,0,0],\"throws\":1}",
          "{\"faces\":[2,0,0,0,0,0],\"doubles\":[3,0,0,0,0,0],\"throws\":1}",
          "{\"faces\":[1,1],\"doubles\":[0,0,0,0,0,0],\"throws\":1}"}) {
        EXPECT_FALSE(DiceTally::FromText(bad)) << bad;
    }
}

}  // namespace
