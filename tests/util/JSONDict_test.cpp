/*
 * Pins down how the JSONDict maps read an object's text into ordered entries and write them back.
 * String keeps each member as JSON text, while Int and Float convert each member to a number. Text
 * that is absent or not an object gives an empty map, but an object that breaks off or repeats a
 * member throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/json/Reader.h"
#include "util/JSONDict.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(JSONDictString, MembersKeepTheirJsonTextInDocumentOrder) {
    // Values are written out again in compact form, not cut from the source, so the space in "[1,
    // 2]" disappears.
    JSONDict::String map(R"({"c":[1, 2],"a":1,"b":"x","n":null,"o":{"k":"v\"w"},"t":true})");
    EXPECT_THAT(
        map, ElementsAre(Pair("c", "[1,2]"), Pair("a", "1"), Pair("b", "\"x\""), Pair("n", "null"),
                         Pair("o", R"({"k":"v\"w"})"), Pair("t", "true")));
    // The size is 5, not 3, because the quotes stay part of the value.
    EXPECT_EQ(JSONDict::String(R"({"username":"Ann"})").at("username").size(), 5u);
}

TEST(JSONDictString, WritesOneStringMemberPerEntry) {
    JSONDict::String map;
    map.Add("name", "Ann \"A\"");
    map.Add("level", "7");
    // Assigning to an existing key replaces its value and keeps its place, so name still comes
    // before level.
    map["name"] = "Bob";
    // Entries are written as JSON strings whatever they hold, so 7 comes out quoted.
    EXPECT_EQ(map.ToJSON(), R"({"name":"Bob","level":"7"})");
}

TEST(JSONDictNumbers, ReadNumbersAndNumberStringsElseZero) {
    JSONDict::Int ints(R"({"a":5,"b":"12","c":"x","d":3.9,"e":[1]})");
    // Fractions are cut, not rounded: 3.9 gives 3.
    EXPECT_THAT(ints,
                ElementsAre(Pair("a", 5), Pair("b", 12), Pair("c", 0), Pair("d", 3), Pair("e", 0)));
    EXPECT_EQ(ints.ToJSON(), R"({"a":5,"b":12,"c":0,"d":3,"e":0})");

    JSONDict::Float floats(R"({"x":1.5,"y":"-2","z":false})");
    EXPECT_THAT(floats, ElementsAre(Pair("x", 1.5f), Pair("y", -2.0f), Pair("z", 0.0f)));
    floats.Add("w", 0.1f);
    EXPECT_EQ(floats.ToJSON(), R"({"x":1.5,"y":-2,"z":0,"w":0.1})");
}

TEST(JSONDict, AbsentBlankOrNonObjectTextGivesAnEmptyMap) {
    for (std::optional<std::string_view> text :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
          std::optional<std::string_view>{"[1,2]"}, std::optional<std::string_view>{"42"},
          std::optional<std::string_view>{"<html>Not found</html>"}}) {
        EXPECT_TRUE(JSONDict::String(text).empty());
        EXPECT_TRUE(JSONDict::Int(text).empty());
        EXPECT_TRUE(JSONDict::Float(text).empty());
    }
    EXPECT_EQ(JSONDict::Int().ToJSON(), "{}");
}

TEST(JSONDict, RepeatedMembersAndReaderFailuresThrow) {
    EXPECT_THROW(JSONDict::String(R"({"a":1,"a":2})"), std::invalid_argument);
    EXPECT_THROW(JSONDict::Int(R"({"a":"1})"), platform::json::ParseError);
    EXPECT_THROW(JSONDict::Float(R"({"a":1}})"), platform::json::ParseError);
}

}  // namespace
