/*
 * Covers the three JSONList forms: Int converts elements to integers, String keeps each element's
 * JSON text, and Vector turns inner arrays into glm::vec3. Elements that cannot be converted
 * become zero and are not dropped, so positions in the list still match the source array.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/json/Reader.h"
#include "util/JSONList.h"

namespace {

using ::testing::ElementsAre;

TEST(JSONListInt, ReadsElementsAsIntegers) {
    JSONList::Int list(R"([1,"2",3.7,"x",null,[4]])");
    EXPECT_THAT(list, ElementsAre(1, 2, 3, 0, 0, 0));
    EXPECT_EQ(list.ToJSON(), "[1,2,3,0,0,0]");
}

TEST(JSONListString, ElementsKeepTheirJsonText) {
    JSONList::String list(R"(["a",{"id":2, "n":"b"},5])");
    EXPECT_THAT(list, ElementsAre("\"a\"", R"({"id":2,"n":"b"})", "5"));
    // Writing quotes each element as a string, so a list read from text, whose strings already
    // carry quotes, would not be written back the same.
    EXPECT_EQ(JSONList::String({"a", "q\""}).ToJSON(), R"(["a","q\""])");
}

TEST(JSONListVector, MissingItemsStayZeroAndNonArraysGiveZeroVectors) {
    // A short inner array is filled up with zeros and a fourth item is ignored. Number strings
    // count as numbers, which is the form ToJSON writes.
    JSONList::Vector list(R"([[1,2,3],[4],[5,6,7,8],"x",[],["1.5","0","-2"]])");
    EXPECT_THAT(list, ElementsAre(glm::vec3(1, 2, 3), glm::vec3(4, 0, 0), glm::vec3(5, 6, 7),
                                  glm::vec3(0), glm::vec3(0), glm::vec3(1.5f, 0, -2)));
}

TEST(JSONListVector, WritesStringsOfTheDecimalTextThatReadBack) {
    JSONList::Vector list;
    list.push_back({1.5f, 0.0f, -2.0f});
    list.push_back({0.1f, 1e-7f, 123456.78f});
    const std::string text = list.ToJSON();
    EXPECT_EQ(text, R"([["1.5","0","-2"],["0.1","1e-07","123456.78"]])");
    // Exact equality holds only if the decimal text carries enough digits to restore each float.
    EXPECT_EQ(JSONList::Vector(text), list);
}

TEST(JSONList, AbsentBlankOrNonArrayTextGivesAnEmptyList) {
    for (std::optional<std::string_view> text :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{" "},
          std::optional<std::string_view>{R"({"a":[1]})"},
          std::optional<std::string_view>{"not json"}}) {
        EXPECT_TRUE(JSONList::Int(text).empty());
        EXPECT_TRUE(JSONList::String(text).empty());
        EXPECT_TRUE(JSONList::Vector(text).empty());
    }
    EXPECT_THROW(JSONList::Int("[1,2]]"), platform::json::ParseError);
    EXPECT_THROW(JSONList::String(R"(["a)"), platform::json::ParseError);
}

}  // namespace
