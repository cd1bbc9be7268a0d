/*
 * Checks that OrderedDict iterates in insertion order whatever edits are made, and that its
 * failures carry the key in their message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "util/OrderedDict.h"

namespace Korvi::Utils {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(OrderedDict, KeepsInsertionOrderThroughReplaceAndRemove) {
    OrderedDict<int> map;
    map.Add("b", 1);
    map.Add("a", 2);
    map["c"] = 3;
    map.Set("b", 10);  // in place
    EXPECT_THAT(map, ElementsAre(Pair("b", 10), Pair("a", 2), Pair("c", 3)));
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_FALSE(map.Remove("b"));
    // A key that was removed and added again counts as new and goes to the end.
    map.Add("b", 4);
    EXPECT_THAT(map, ElementsAre(Pair("a", 2), Pair("c", 3), Pair("b", 4)));
    EXPECT_EQ(map.at("c"), 3);
    EXPECT_EQ(*map.Find("a"), 2);
    EXPECT_EQ(map.Find("z"), nullptr);
}

TEST(OrderedDict, DuplicateAddAndMissingKeyFailNamingTheKey) {
    OrderedDict<std::string> map;
    map.Add("action", "getLeaderboards");
    try {
        map.Add("action", "x");
        // FAIL returns from the test without throwing, so the catch below cannot hide it.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("action"));
    }
    try {
        map.at("id");
        FAIL();
    } catch (const std::out_of_range& e) {
        // The quotes matter: a bare id would also match inside a word such as "invalid".
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'id'"));
    }
    EXPECT_EQ(map.at("action"), "getLeaderboards");
}

}  // namespace
}  // namespace Korvi::Utils
