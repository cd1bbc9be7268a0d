/*
 * Table-driven checks of the text validators: each case pairs an input with the result it must
 * give, and a parameterised test feeds it to ParseInteger, ParseSeconds or IsValidNickname. The
 * two parsers report a refusal as an empty optional and the nickname check as false. A last plain
 * test checks that IsPlainText measures its limit in bytes.
 */
#include "server/Validation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An expected value of nullopt means the text must be refused. The limits belong to the case
// because the same text can pass or fail by range: "-3" fails from 0 to 10 but parses from -5 to
// 10.
struct IntegerCase {
    const char* text;
    std::int32_t min;
    std::int32_t max;
    std::optional<std::int32_t> expected;
};

class Integers : public testing::TestWithParam<IntegerCase> {};

TEST_P(Integers, PlainDigitsWithinRange) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(server::ParseInteger(c.text, c.min, c.max), c.expected) << c.text;
}

// Both limits are inclusive. 2147483648 is one above the largest 32-bit value and must be refused,
// not wrapped to a negative number. Leading zeros are accepted and read as decimal, so "007" gives
// 7, while a space, a plus sign or trailing text refuses the whole input.
INSTANTIATE_TEST_SUITE_P(
    Texts, Integers,
    testing::Values(IntegerCase{"1234", 0, 2147483647, 1234}, IntegerCase{"0", 0, 5, 0},
                    IntegerCase{"007", 0, 10, 7},
                    IntegerCase{"2147483647", 0, 2147483647, 2147483647},
                    IntegerCase{"2147483648", 0, 2147483647, std::nullopt},
                    IntegerCase{"-3", 0, 10, std::nullopt}, IntegerCase{"-3", -5, 10, -3},
                    IntegerCase{"16", 0, 15, std::nullopt}, IntegerCase{"", 0, 9, std::nullopt},
                    IntegerCase{" 1", 0, 9, std::nullopt}, IntegerCase{"+1", 0, 9, std::nullopt},
                    IntegerCase{"1.0", 0, 9, std::nullopt},
                    IntegerCase{"1e3", 0, 9999, std::nullopt},
                    IntegerCase{"1 OR 1=1", 0, 9, std::nullopt},
                    IntegerCase{"99999999999999999999", 0, 9, std::nullopt}));

struct SecondsCase {
    const char* text;
    std::optional<double> expected;
};

class Seconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(Seconds, EitherDecimalSeparator) {
    const SecondsCase& c = GetParam();
    // 604800 itself is accepted and 604801 is not. Exact comparison of doubles works here because
    // 95.25 has an exact binary form.
    EXPECT_EQ(server::ParseSeconds(c.text, 604800), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Seconds,
    testing::Values(SecondsCase{"95", 95.0}, SecondsCase{"95.25", 95.25},
                    SecondsCase{"95,25", 95.25}, SecondsCase{"0", 0.0},
                    SecondsCase{"604800", 604800.0}, SecondsCase{"604801", std::nullopt},
                    SecondsCase{"1,2,3", std::nullopt}, SecondsCase{"-1", std::nullopt},
                    SecondsCase{".5", std::nullopt}, SecondsCase{"5.", std::nullopt},
                    SecondsCase{"1e3", std::nullopt}, SecondsCase{"nan", std::nullopt},
                    SecondsCase{"inf", std::nullopt}, SecondsCase{"", std::nullopt}));

struct NicknameCase {
    // A std::string rather than a char pointer, so that a case can hold a zero byte: "A\0B" is
    // built with an explicit length of 3.
    std::string text;
    bool valid;
};

class Nicknames : public testing::TestWithParam<NicknameCase> {};

TEST_P(Nicknames, PlainTextOfOneToThirtyTwoCharacters) {
    EXPECT_EQ(server::IsValidNickname(GetParam().text), GetParam().valid) << GetParam().text;
}

// The limit counts characters, with 32 accepted and 33 refused. Quotes and semicolons are ordinary
// text in a name. The literal before "B" is split because B is a hex digit and would otherwise
// join the \xAE escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, Nicknames,
    testing::Values(NicknameCase{"-=Nickname=-", true}, NicknameCase{"Ann", true},
                    NicknameCase{"\xD0\x90\xD0\xBD\xD1\x8F", true},  // Cyrillic
                    NicknameCase{"Robert'); DROP TABLE players;--", true},
                    NicknameCase{std::string(32, 'a'), true},
                    NicknameCase{std::string(33, 'a'), false},
                    NicknameCase{std::string(10 * 1024, 'a'), false}, NicknameCase{"", false},
                    NicknameCase{"   ", false}, NicknameCase{"Ann\nLee", false},
                    NicknameCase{"Ann\tLee", false}, NicknameCase{std::string("A\0B", 3), false},
                    NicknameCase{"A\x7F", false},
                    NicknameCase{"A\xC2\x85", false},  // C1 control NEL
                    NicknameCase{"A\xE2\x80\xAE"
                                 "B",
                                 false},                   // right-to-left override
                    NicknameCase{"A\xE2\x80\xA8", false},  // line separator
                    NicknameCase{"A\xFF", false}, NicknameCase{"A\xC0\x81", false},  // overlong
                    NicknameCase{"A\xED\xA0\x80", false}));                          // surrogate

TEST(PlainText, BoundedInBytes) {
    EXPECT_TRUE(server::IsPlainText("1.0.0/ru", 64));
    // 65 bytes against a limit of 64, the smallest length that must fail.
    EXPECT_FALSE(server::IsPlainText(std::string(65, 'v'), 64));
}

}  // namespace
