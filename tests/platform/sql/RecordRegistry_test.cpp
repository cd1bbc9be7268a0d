/*
 * Registers record types under namespace names and checks that each namespace keeps its own list
 * in order of registration, ignores repeats and refuses a second type with a table name it already
 * has.
 */
#include "platform/sql/RecordRegistry.h"

#include <gtest/gtest.h>

namespace sql = platform::sql;

namespace {

// Each N is a distinct C++ type, but 1 and 3 share the table name "first", which sets up the clash
// at the end.
template <int N>
struct Named : sql::Record {
    std::int32_t id = 0;
    static constexpr const char* kTableName = N == 3 ? "first" : (N == 1 ? "first" : "second");
    static void DescribeFields(sql::FieldList<Named>& f) { f.Add("id", &Named::id); }
};

TEST(RecordRegistry, KeepsRegistrationOrderPerNamespace) {
    sql::RecordRegistry registry;
    registry.Register<Named<2>>("A");
    registry.Register<Named<1>>("A");
    registry.Register<Named<2>>("A");  // once only
    registry.Register<Named<1>>("B");

    const auto& a = registry.TypesInNamespace("A");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]->name(), "second");
    EXPECT_EQ(a[1]->name(), "first");
    // Compared by address: a record type has a single description object, whichever namespace
    // lists it.
    EXPECT_EQ(registry.Find("B", "first"), &sql::RecordTypeOf<Named<1>>());
    EXPECT_EQ(registry.Find("B", "second"), nullptr);
    EXPECT_TRUE(registry.TypesInNamespace("C").empty());
    EXPECT_EQ(registry.Namespaces(), (std::vector<std::string>{"A", "B"}));

    // Another type under a table name the namespace already has.
    EXPECT_THROW(registry.Register<Named<3>>("A"), std::logic_error);
}

}  // namespace
