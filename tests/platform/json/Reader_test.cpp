/*
 * Feeds text to Parse and checks which of its outcomes it gets: a tree that Write turns into the
 * expected compact text, one string node holding text that is not JSON, a ParseError, or no node
 * for blank text. The first three are tables of cases run through a parameterised fixture, so a
 * new case is one more row. Single tests cover brackets inside strings, blank text and the limits
 * on depth, bytes and values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

namespace platform::json {
namespace {

struct TreeCase {
    std::string text;
    std::string written;  // the tree written back compactly
};

class ReaderTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ReaderTree, ReadsTheTreeItWritesBack) {
    const auto& c = GetParam();
    auto node = Parse(c.text);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(Write(*node), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, ReaderTree,
    ::testing::Values(TreeCase{R"({"a":1,"b":"x","c":[1,2]})", R"({"a":1,"b":"x","c":[1,2]})"},
                      TreeCase{" {\n \"a\" : 1 ,\t\"b\" : [ true , false , null ] }\r\n",
                               R"({"a":1,"b":[true,false,null]})"},
                      // Numbers keep their digits; nothing goes through a binary float.
                      TreeCase{"[1.5e3,-0,0.25,12345678901234567890]",
                               "[1.5e3,-0,0.25,12345678901234567890]"},
                      TreeCase{R"("a\"b\\c\/d\u0041\n\t")", R"("a\"b\\c/dA\n\t")"},
                      TreeCase{R"("\u00e9\ud83d\ude00")", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
                      TreeCase{R"("\ud800x")", "\"\xEF\xBF\xBDx\""},
                      TreeCase{"\"line\nbreak\"", R"("line\nbreak")"}, TreeCase{"5", "5"},
                      TreeCase{"null", "null"}, TreeCase{"\xEF\xBB\xBF{}", "{}"},
                      // Both members stay, in order; the containers decide what a repeat means.
                      TreeCase{R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
                      TreeCase{R"({"data":"{\"rows\":[]}"})", R"({"data":"{\"rows\":[]}"})"}));

class ReaderFallback : public ::testing::TestWithParam<std::string> {};

TEST_P(ReaderFallback, TextThatIsNotJsonIsOneStringNode) {
    auto node = Parse(GetParam());
    ASSERT_TRUE(node.has_value());
    ASSERT_TRUE(node->IsString());
    EXPECT_EQ(node->Value(), GetParam());
    EXPECT_EQ(node->Count(), 0u);
}

// Quotes pair up in each of these and closing brackets never outnumber opening ones, which is what
// separates them from the failures below. "[1}" has one of each, though of different kinds, and
// "[[[" has only openers, so both stay text.
INSTANTIATE_TEST_SUITE_P(NotJson, ReaderFallback,
                         ::testing::Values("hello world", R"({"a":1)", "[1,2,]", "{a:1}", "[1}",
                                           "01", "<html><body>502 Bad Gateway</body></html>", "1 2",
                                           R"("abc" def)", R"({"a" 1})", "tru", R"("\x")", "-",
                                           "1.", ".5", "[[[", "{\"a\":[1,2}"));

struct FailureCase {
    std::string text;
    std::string_view message;
};

class ReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, FailsWithTheContractMessage) {
    try {
        Parse(GetParam().text);
        FAIL() << "no failure for " << GetParam().text;
    } catch (const ParseError& e) {
        // The message is a string_view, so this compares characters and not pointers.
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

// Text that would otherwise fall back to a string still fails here, as the unpaired quote in the
// "He said" row shows. An escaped quote does not close a string. With both faults present, as in
// the third bracket row, the bracket message is the one expected.
INSTANTIATE_TEST_SUITE_P(Unbalanced, ReaderFailure,
                         ::testing::Values(FailureCase{R"({"a":"x})", kQuotesMessage},
                                           FailureCase{R"("abc)", kQuotesMessage},
                                           FailureCase{R"("escaped quote \")", kQuotesMessage},
                                           FailureCase{R"(He said "hi)", kQuotesMessage},
                                           FailureCase{"]", kClosingBracketsMessage},
                                           FailureCase{R"({"a":1}})", kClosingBracketsMessage},
                                           FailureCase{R"([1]] ")", kClosingBracketsMessage},
                                           FailureCase{"{]]", kClosingBracketsMessage}));

// If brackets in strings counted, the first string's three closers would outnumber the single
// opener and Parse would throw.
TEST(Reader, BracketsInsideStringsAreText) {
    auto node = Parse(R"(["]]}", "{{"])");
    ASSERT_TRUE(node && node->IsArray());
    EXPECT_EQ(Write(*node), R"(["]]}","{{"])");
}

TEST(Reader, BlankTextGivesNoNode) {
    EXPECT_FALSE(Parse("").has_value());
    EXPECT_FALSE(Parse(" \n\t ").has_value());
}

TEST(Reader, LimitsFailCleanly) {
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_TRUE(Parse(deepest).has_value());
    const std::string tooDeep = std::string(513, '[') + std::string(513, ']');
    EXPECT_THROW(Parse(tooDeep), ParseError);
    // Deep but unclosed text is refused at the limit, long before it could fill the stack.
    EXPECT_THROW(Parse(std::string(1'000'000, '[')), ParseError);

    ReadLimits small;
    // The text is nine bytes long, one over this limit.
    small.maxBytes = 8;
    EXPECT_THROW(Parse("[1,2,3,4]", small), ParseError);
    // Back to the defaults, so that only the value limit can refuse the next texts. The array
    // itself counts: "[1,2]" is three values and "[1,2,3]" is four.
    small = {};
    small.maxValues = 3;
    EXPECT_NO_THROW(Parse("[1,2]", small));
    EXPECT_THROW(Parse("[1,2,3]", small), ParseError);
}

}  // namespace
}  // namespace platform::json
