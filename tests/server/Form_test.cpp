/*
 * Checks how a request body becomes named fields, and which bodies are refused whole. Each row of
 * the table gives a body, whether it parses and, if so, what one field must hold.
 */
#include "server/Form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct FormCase {
    const char* body;
    bool parses;
    // Null where no field is looked up, as for refused bodies.
    const char* name;
    // nullopt means the field must be absent, which differs from present but empty.
    std::optional<std::string> value;
};

class FormParse : public testing::TestWithParam<FormCase> {};

TEST_P(FormParse, DecodesOrRefuses) {
    const FormCase& c = GetParam();
    const auto form = server::Form::Parse(c.body);
    ASSERT_EQ(form.has_value(), c.parses) << c.body;
    if (!form || !c.name) return;
    const std::string* value = form->Find(c.name);
    ASSERT_EQ(value != nullptr, c.value.has_value()) << c.body;
    if (value) {
        EXPECT_EQ(*value, *c.value) << c.body;
    }
}

// Splitting comes before decoding, so %26 and %3D stay inside the value, and only the first =
// separates. Empty pieces between & are skipped, but a cut or non-hex escape, a repeated name or
// an empty one refuses the body.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormParse,
    testing::Values(FormCase{"action=getLeaderboards&id=7", true, "id", "7"},
                    FormCase{"name=Ann+Lee", true, "name", "Ann Lee"},
                    FormCase{"name=%D0%90%26b%3D", true, "name", "\xD0\x90&b="},
                    FormCase{"a=1&&b=2&", true, "b", "2"}, FormCase{"flag", true, "flag", ""},
                    FormCase{"a=x=y", true, "a", "x=y"}, FormCase{"a=1", true, "b", std::nullopt},
                    FormCase{"", true, "a", std::nullopt},
                    FormCase{"name=%00", true, "name", std::string(1, '\0')},
                    FormCase{"a=%4", false, nullptr, std::nullopt},
                    FormCase{"a=%zz", false, nullptr, std::nullopt},
                    FormCase{"a=1&a=2", false, nullptr, std::nullopt},
                    FormCase{"=1", false, nullptr, std::nullopt}));

TEST(Form, RefusesMoreFieldsThanAnyActionSends) {
    std::string body;
    // Runs up to and including kMaxFields, which makes one field too many.
    for (std::size_t i = 0; i <= server::Form::kMaxFields; ++i) {
        body += "f" + std::to_string(i) + "=1&";
    }
    EXPECT_FALSE(server::Form::Parse(body));
}

TEST(Form, PairsFromTheHttpLibraryAreRefusedAsBodiesAre) {
    EXPECT_TRUE(server::Form::FromPairs({{"action", "x"}, {"id", "1"}}));
    EXPECT_FALSE(server::Form::FromPairs({{"id", "1"}, {"id", "2"}}));
}

}  // namespace
