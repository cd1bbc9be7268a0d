/*
 * Checks how a JSON node reads as a number or as text, and how trees are built, searched and
 * written out. Reading a number never fails: whatever is not one gives zero, and values out of
 * range are held at the ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/json/Node.h"
#include "platform/json/Reader.h"

namespace platform::json {
namespace {

struct ReadCase {
    std::string json;
    std::int32_t asInt;
    float asFloat;
};

class NodeReading : public ::testing::TestWithParam<ReadCase> {};

// The text must parse in each case, even where the number is zero: AsInt and AsFloat deal with the
// wrong kind of value, not with broken JSON.
TEST_P(NodeReading, ReadsNumbersAndStringsHoldingNumbersElseZero) {
    const auto& c = GetParam();
    auto node = Parse(c.json);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->AsInt(), c.asInt) << c.json;
    EXPECT_EQ(node->AsFloat(), c.asFloat) << c.json;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Integers are cut toward zero, so -3.9 gives -3. A string counts only if all of it is a number,
// apart from spaces around it and one leading plus, so "12abc" gives 0. 1e300 fits a double but
// not a float, hence infinity. In the last case the many leading zeros must not be taken for
// underflow, as the exponent far outweighs them.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeReading,
    ::testing::Values(ReadCase{"5", 5, 5.0f}, ReadCase{"-3.9", -3, -3.9f}, ReadCase{"3.9", 3, 3.9f},
                      ReadCase{R"("12")", 12, 12.0f}, ReadCase{R"(" 7 ")", 7, 7.0f},
                      ReadCase{R"("+3")", 3, 3.0f}, ReadCase{R"("1.5")", 1, 1.5f},
                      ReadCase{R"("-2e2")", -200, -200.0f}, ReadCase{R"("abc")", 0, 0.0f},
                      ReadCase{R"("12abc")", 0, 0.0f}, ReadCase{R"("")", 0, 0.0f},
                      ReadCase{R"("inf")", 0, 0.0f}, ReadCase{R"("nan")", 0, 0.0f},
                      ReadCase{R"("0x10")", 0, 0.0f}, ReadCase{R"("+-1")", 0, 0.0f},
                      ReadCase{"true", 0, 0.0f}, ReadCase{"null", 0, 0.0f},
                      ReadCase{"[1]", 0, 0.0f}, ReadCase{R"({"a":1})", 0, 0.0f},
                      // Beyond the ranges: held at the ends, never undefined.
                      ReadCase{"1e10", kMax, 1e10f}, ReadCase{"-1e10", kMin, -1e10f},
                      ReadCase{"1e999", kMax, kInf}, ReadCase{"-1e999", kMin, -kInf},
                      ReadCase{"1e-999", 0, 0.0f}, ReadCase{"1e300", kMax, kInf},
                      ReadCase{"0.000000000000000000001e999999999999999999999", kMax, kInf}));

TEST(Node, ValueIsTheTextOfScalarsAndEmptyForContainers) {
    EXPECT_EQ(Parse(R"("abc")")->Value(), "abc");
    // The digits stay as written; going through a number would lose the final zero.
    EXPECT_EQ(Parse("5.50")->Value(), "5.50");
    EXPECT_EQ(Parse("true")->Value(), "true");
    EXPECT_EQ(Parse("null")->Value(), "null");
    EXPECT_EQ(Parse(R"({"a":1})")->Value(), "");
    EXPECT_EQ(Parse("[1]")->Value(), "");
}

TEST(Node, BuildsTreesAndFindsTheFirstMember) {
    Node root = Node::MakeObject();
    root.Add("n", Node::Number(-7));
    root.Add("n", Node("second"));
    // Add returns the stored node, so what is put into list afterwards shows up in the JSON of
    // root.
    Node& list = root.Add("list", Node::MakeArray());
    list.Add(Node::Number(1.5f));
    list.Add(nullptr);
    // Adding a name twice keeps both members in order, and Find returns the first: -7, not
    // "second".
    EXPECT_EQ(root.Find("n")->AsInt(), -7);
    EXPECT_EQ(root.Find("missing"), nullptr);
    EXPECT_EQ(root.ToJSON(), R"({"n":-7,"n":"second","list":[1.5,null]})");
    // An array takes no named members and a number takes no children; both throw instead of
    // dropping the node silently.
    EXPECT_THROW(list.Add("name", Node()), std::logic_error);
    EXPECT_THROW(Node::Number(1.0).Add(Node()), std::logic_error);
}

}  // namespace
}  // namespace platform::json
