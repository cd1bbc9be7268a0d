/*
 * Builds nodes in code, without the reader, and compares the compact text Write gives for each
 * with the exact text expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/Node.h"
#include "platform/json/Writer.h"

namespace platform::json {
namespace {

struct WriteCase {
    Node node;
    std::string text;
};

class Writer : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Writer, WritesCompactText) {
    EXPECT_EQ(Write(GetParam().node), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Writer,
    ::testing::Values(WriteCase{Node::Number(1.5f), "1.5"}, WriteCase{Node::Number(0.1f), "0.1"},
                      WriteCase{Node::Number(-2.0f), "-2"}, WriteCase{Node::Number(0.0f), "0"},
                      WriteCase{Node::Number(123456789), "123456789"},
                      WriteCase{Node::Number(std::numeric_limits<std::int64_t>::min()),
                                "-9223372036854775808"},
                      WriteCase{Node::Number(std::nanf("")), "null"},
                      WriteCase{Node::Number(std::numeric_limits<double>::infinity()), "null"},
                      WriteCase{Node("q\"b\\s\x01\x1f\n"), R"("q\"b\\s\u0001\u001f\n")"},
                      WriteCase{Node("\xC3\xA9/"), "\"\xC3\xA9/\""},
                      WriteCase{Node(false), "false"},
                      WriteCase{Node(Array{Node::MakeObject(), Node::MakeArray()}), "[{},[]]"}));

}  // namespace
}  // namespace platform::json
