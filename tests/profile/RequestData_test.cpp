/*
 * Checks the three texts a set of request fields can become: a plain joined string, a form body
 * and a URL query.
 */
#include "profile/RequestData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(RequestData, QueryStringJoinsThePairsInInsertionOrderUnescaped) {
    RequestData data;
    // With no pairs there is no string at all, whereas FormBody below gives an empty one.
    EXPECT_EQ(data.CreateQueryString(), std::nullopt);
    data["action"] = "getLeaderboards";
    data["id"] = "7";
    data["note"] = "a&b #ü";
    EXPECT_EQ(data.CreateQueryString(), "action=getLeaderboards&id=7&note=a&b #ü");
    // A set key keeps its place.
    data["id"] = "8";
    EXPECT_EQ(data.queryString(), "action=getLeaderboards&id=8&note=a&b #ü");
}

TEST(RequestData, FormBodyAndUrlQueryPercentEncodeKeysAndValues) {
    struct Case {
        // The two encodings differ in three characters: a space is "+" in a form and "%20" in a
        // URL, "~" is escaped only in the form, and "*" only in the URL.
        std::string key, value, form, url;
    };
    const std::vector<Case> cases = {
        {"id", "7", "id=7", "id=7"},
        {"q", "a&b=c", "q=a%26b%3Dc", "q=a%26b%3Dc"},
        {"q", "x #y", "q=x+%23y", "q=x%20%23y"},
        {"q", "Zoë", "q=Zo%C3%AB", "q=Zo%C3%AB"},
        {"a b", "+", "a+b=%2B", "a%20b=%2B"},
        {"k", "-._~*", "k=-._%7E*", "k=-._~%2A"},
    };
    for (const Case& c : cases) {
        RequestData data;
        data[c.key] = c.value;
        EXPECT_EQ(data.FormBody(), c.form) << c.value;
        EXPECT_EQ(data.UrlQuery(), c.url) << c.value;
    }
    RequestData two;
    two["action"] = "getLeaderboards";
    two["id"] = "7";
    EXPECT_EQ(two.FormBody(), "action=getLeaderboards&id=7");
    EXPECT_EQ(RequestData().FormBody(), "");
}

}  // namespace
