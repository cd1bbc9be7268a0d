/*
 * Checks the store's named variables, each a number with an optional text, by running a real store
 * on a database file in a temporary folder. StartWith starts a store with a given declaration, and
 * the tests then compare two views: what GetVariable answers, and what StoredRow reads from the
 * file. The two must agree after a normal write and may differ while the file refuses writes.
 * Calling StartWith again on the same path stands for the next start of the game. TempDir is
 * declared before the runs in each test, so the folder is removed only after the store has closed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "data/GameStores.h"
#include "tests/data/StoreHarness.h"

namespace sql = platform::sql;

namespace {

// The lambda captures by reference and moves the declaration out. That works because StartStore
// calls it exactly once, before returning.
std::unique_ptr<StoreRun> StartWith(const std::filesystem::path& file,
                                    std::vector<DataVariableInitializer> declaration) {
    return StartStore([&](DataManager& s) {
        s.dataTypesNamespace = "MetricsTypes";
        s.enableDataCaching = true;
        s.dataVariablesDeclaration = std::move(declaration);
        s.databaseFile = file;
    });
}

// Opens its own read-only connection on each call, so the answer comes from the file and not from
// the store's cache. The result is empty when no row has that name. The name is bound as a
// parameter, so a quote in it needs no escaping.
std::optional<DataVariable> StoredRow(const std::filesystem::path& file, const std::string& name) {
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    return db.QueryFirst<DataVariable>("SELECT * FROM Variables WHERE name = ?", {name});
}

TEST(DataManagerVariables, DeclarationIsAppliedAtEveryStart) {
    TempDir dir;
    const auto file = dir / "vars.bytes";
    {
        // The entry with the empty name must not turn into a start error. The inner scope closes
        // this store before the second start opens the same file.
        auto run = StartWith(file, {{"keys", 3, std::nullopt},
                                    {"", 9, "skipped"},
                                    {"username", 0, "anna"},
                                    {"level", 1, std::nullopt}});
        // The streamed message is evaluated only when the assertion fails, so front() is not
        // reached on an empty list.
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        EXPECT_EQ(run->store->GetVariable("keys").number, 3.0f);
        EXPECT_EQ(run->store->GetVariable("username").text, "anna");
        EXPECT_FALSE(run->store->GetVariable("level").text.has_value());
        // 7 differs from the declared 3, so the second start shows whether the stored or the
        // declared number wins.
        run->store->SetVariable("keys", 7);
        run->store->SetVariable("stray", 1);  // not declared: gone at the next start
    }
    // Against the first declaration, "level" is dropped, "username" has another text and "wins" is
    // new but listed twice. The first "wins" entry counts, giving 2 and not 5.
    auto run = StartWith(file, {{"keys", 3, std::nullopt},
                                {"username", 0, "other"},
                                {"wins", 2, "w"},
                                {"wins", 5, "twice"}});
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();
    DataManager& store = *run->store;
    EXPECT_EQ(store.GetVariable("keys").number, 7.0f);      // kept as stored
    EXPECT_EQ(store.GetVariable("username").text, "anna");  // kept as stored
    EXPECT_EQ(store.GetVariable("wins").number, 2.0f);      // added, once
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    // GetVariable would answer 2 even if "wins" had two rows, so the rows themselves are counted.
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Variables WHERE name = 'wins'"),
              sql::Value{std::int64_t{1}});
    for (const char* gone : {"level", "stray"}) {
        try {
            store.GetVariable(gone);
            ADD_FAILURE() << gone;
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Variable with name '") + gone + "' is not exists");
        }
    }
}

// Each write changes one part of a variable, number or text, and the other part must survive both
// in the store and in the file.
TEST(DataManagerVariables, WritesReachTheDatabaseAndKeepTheOtherPart) {
    TempDir dir;
    const auto file = dir / "vars.bytes";
    auto run = StartWith(
        file, {{"keys", 0, "note"}, {"music_off", 0, std::nullopt}, {"o'brien", 0, std::nullopt}});
    DataManager& store = *run->store;

    struct Step {
        std::string name;
        std::function<void()> write;
        float number;
        std::optional<std::string> text;
    };
    // The steps run in order and build on each other: "keys" starts as 0 and "note", becomes 3 and
    // "note", then 3 and "txt". The bare literal has its own step because a const char* converts
    // to bool more readily than to std::string. 16777217 is 2^24 + 1, which a float cannot hold,
    // so 16777216 is expected. "fresh" is not declared: writing it creates it, with number 0.
    const std::vector<Step> steps = {
        {"keys", [&] { store.SetVariable("keys", 3); }, 3.0f, "note"},
        {"keys", [&] { store.SetVariable("keys", std::string("txt")); }, 3.0f, "txt"},
        {"keys", [&] { store.SetVariable("keys", "lit"); }, 3.0f, "lit"},
        {"keys", [&] { store.SetVariable("keys", 2.5); }, 2.5f, "lit"},
        {"music_off", [&] { store.SetVariable("music_off", true); }, 1.0f, std::nullopt},
        {"music_off", [&] { store.SetVariable("music_off", false); }, 0.0f, std::nullopt},
        {"music_off", [&] { store.SetVariable("music_off", 16777217); }, 16777216.0f, std::nullopt},
        {"music_off", [&] { store.SetVariable(DataVariable("music_off", 0.25f, "t")); }, 0.25f,
         "t"},
        {"o'brien", [&] { store.SetVariable("o'brien", 5.0f); }, 5.0f, std::nullopt},
        {"fresh", [&] { store.SetVariable("fresh", "new"); }, 0.0f, "new"},
    };
    for (const Step& step : steps) {
        step.write();
        const DataVariable cached = store.GetVariable(step.name);
        EXPECT_EQ(cached.number, step.number) << step.name;
        EXPECT_EQ(cached.text, step.text) << step.name;
        EXPECT_EQ(cached.id, 0);
        // Read right after the write, with the store still open, so a write that waited for the
        // store to close would fail here.
        const auto stored = StoredRow(file, step.name);
        ASSERT_TRUE(stored) << step.name;
        EXPECT_EQ(stored->number, step.number) << step.name;
        EXPECT_EQ(stored->text, step.text) << step.name;
    }
}

TEST(DataManagerVariables, CopiesAndRejectedValuesChangeNothing) {
    TempDir dir;
    const auto file = dir / "vars.bytes";
    auto run = StartWith(file, {{"keys", 4, "k"}});
    DataManager& store = *run->store;

    DataVariable copy = store.GetVariable("keys");
    copy.number = 99;
    copy.text = "changed";
    EXPECT_EQ(store.GetVariable("keys").number, 4.0f);
    EXPECT_EQ(StoredRow(file, "keys")->number, 4.0f);

    try {
        // A 64-bit integer is rejected with an exception, unlike the int, float, double and bool
        // writes above. The checks after it make sure that neither the cached number nor the
        // stored row changed.
        store.SetVariable("keys", std::int64_t{5});
        FAIL();
    } catch (const DataManagerException& e) {
        EXPECT_EQ(std::string(e.what()), "Unknown variable type 'long'");
    }
    EXPECT_EQ(store.GetVariable("keys").number, 4.0f);
    EXPECT_EQ(StoredRow(file, "keys")->text, "k");
}

TEST(DataManagerVariables, VariablesTableCreatedAfterDetectionIsNotSeenUntilTheNextStart) {
    TempDir dir;
    const auto file = dir / "vars.bytes";
    // First start without variables, so the version is already current at the second start.
    StartWith(file, {});
    // This start adds the table and its row, yet GetVariable still throws, because the store
    // looked for its tables before this one existed.
    auto run = StartWith(file, {{"keys", 1, std::nullopt}});
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();
    EXPECT_THROW(run->store->GetVariable("keys"), DataManagerException);
    EXPECT_TRUE(StoredRow(file, "keys").has_value());
    // The new store starts before the assignment destroys the old one, so both have the file open
    // for a moment.
    run = StartWith(file, {{"keys", 1, std::nullopt}});
    EXPECT_EQ(run->store->GetVariable("keys").number, 1.0f);
}

TEST(DataManagerVariables, WritesThatFailAreKeptAndTheNewestOfEachReachesTheFileOnceItCan) {
    // A text large enough to need pages the file does not have.
    const std::string first(20000, 'a');
    const std::string second(30000, 'b');
    struct Case {
        const char* what;
        const char* block;
        const char* free;
        const char* reason;
    };
    const Case cases[] = {
        // The file may not grow by a page: SQLite's own "disk is full".
        {"full disk", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1073741823", "full"},
        {"read-only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", "readonly"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "vars.bytes";
        auto run = StartWith(
            file, {{"username", 0, "anna"}, {"keys", 0, std::nullopt}, {"level", 1, "x"}});
        DataManager& store = *run->store;
        store.connection->Execute(c.block);
        // Four writes to two names must leave two kept values, the second text and the 6. A newer
        // value replaces the older one of its name and goes to the end of the queue.
        store.SetVariable("username", first);
        store.SetVariable("keys", 5);
        store.SetVariable("username", second);
        store.SetVariable("keys", 6);
        EXPECT_EQ(store.GetVariable("username").text, second) << c.what;
        EXPECT_EQ(store.GetVariable("keys").number, 6.0f) << c.what;
        EXPECT_EQ(StoredRow(file, "username")->text, "anna") << c.what;
        // Behind the kept text; a full disk may take the older number, which the text's newer
        // value passed on its way to the end.
        EXPECT_NE(StoredRow(file, "keys")->number, 6.0f) << c.what;
        EXPECT_EQ(store.pendingRecords(), 2u) << c.what << ": one kept value per variable";
        const std::optional<std::string> notice = store.TakeUnsavedNotice();
        ASSERT_TRUE(notice) << c.what;
        EXPECT_NE(notice->find(c.reason), std::string::npos) << c.what << ": " << *notice;

        // Freed: the next write takes the kept ones first, and no older value comes after.
        store.connection->Execute(c.free);
        store.SetVariable("level", 2);
        EXPECT_EQ(store.pendingRecords(), 0u) << c.what;
        EXPECT_EQ(StoredRow(file, "username")->text, second) << c.what;
        EXPECT_EQ(StoredRow(file, "keys")->number, 6.0f) << c.what;
        EXPECT_EQ(StoredRow(file, "level")->number, 2.0f) << c.what;
        EXPECT_EQ(StoredRow(file, "level")->text, "x") << c.what;

        // Kept at the end of the run: written as the store closes once the file takes it.
        store.connection->Execute(c.block);
        store.SetVariable("username", first);
        store.connection->Execute(c.free);
        run.reset();
        EXPECT_EQ(StoredRow(file, "username")->text, first) << c.what;
    }
}

TEST(DataManagerVariables, GroupsTheFileRefusesShowAtOnceAndAddUpWhenItTakesThem) {
    TempDir dir;
    const auto file = dir / "vars.bytes";
    auto run = StartWith(
        file, {{"wins", 0, std::nullopt}, {"games", 0, std::nullopt}, {"keys", 0, std::nullopt}});
    DataManager& store = *run->store;
    const auto countUp = [&store](const char* name) { store.AddToCount(name, 1); };
    const auto match = [&] {
        countUp("games");
        countUp("wins");
    };
    store.connection->Execute("PRAGMA query_only = 1");
    // Each group adds 1 to both counts. With writes refused, the group is kept and its effect
    // still shows through GetVariable.
    store.Record({}, match);
    store.SetVariable("keys", 3);
    store.Record({}, match);
    EXPECT_EQ(store.GetVariable("games").number, 2.0f) << "what the player sees counts both";
    EXPECT_EQ(StoredRow(file, "games")->number, 0.0f);
    // Set after both groups, so order matters on replay: 0 + 1 + 1 and then 9 gives 9, while
    // adding after the set would give 11.
    store.SetVariable("wins", 9);
    // A group that fails on its own is undone, and leaves what was kept before it as it was.
    store.Record({}, [&] {
        countUp("games");
        throw std::runtime_error("no");
    });
    EXPECT_EQ(store.GetVariable("games").number, 2.0f);
    store.connection->Execute("PRAGMA query_only = 0");
    // This write makes the store replay what it kept. Applying a group twice would push "games"
    // past 2.
    store.SetVariable("keys", 4);
    EXPECT_EQ(store.pendingRecords(), 0u);
    EXPECT_EQ(StoredRow(file, "games")->number, 2.0f) << "both groups, each once";
    EXPECT_EQ(StoredRow(file, "wins")->number, 9.0f);
    EXPECT_EQ(store.GetVariable("wins").number, 9.0f);
    EXPECT_EQ(StoredRow(file, "keys")->number, 4.0f);
}

}  // namespace

// Every stored count grows and shrinks through AddToCount: a damaged or huge stored number must
// neither wrap nor go below nothing, and the variable's text is not its to change.
TEST(DataManagerVariables, ACountAddsUpInsideItsRangeAndKeepsTheText) {
    constexpr float kMax = static_cast<float>(DataVariable::kMaxCount);
    struct Case {
        float stored;
        std::int32_t amount;
        float after;
    };
    // A negative or NaN number counts as 0 before the amount is added, so -7 and 1 give 1.
    // Fractions are dropped: 2.9 and 1 give 3, not 3.9. A result below 0 becomes 0, as with 3 and
    // -5. The last case would overflow a 32-bit sum and must stop at kMax.
    const Case cases[] = {
        {4.0f, 1, 5.0f},
        {12.0f, -5, 7.0f},
        {3.0f, -5, 0.0f},
        {2.9f, 1, 3.0f},
        {-7.0f, 1, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 2, 2.0f},
        {kMax, 1, kMax},
        {3.0e9f, 10, kMax},
        {kMax - 128.0f, std::numeric_limits<std::int32_t>::max(), kMax},
    };
    TempDir dir;
    const auto file = dir / "vars.bytes";
    auto run = StartWith(file, {{"keys", 0, "kept"}});
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();
    DataManager& store = *run->store;
    for (const Case& c : cases) {
        // Setting only the number resets the count for each case and leaves the text "kept" from
        // the declaration in place.
        store.SetVariable("keys", c.stored);
        store.AddToCount("keys", c.amount);
        EXPECT_EQ(store.GetVariable("keys").number, c.after) << c.stored << " + " << c.amount;
        EXPECT_EQ(store.GetVariable("keys").text, "kept");
    }
    EXPECT_EQ(StoredRow(file, "keys")->number, kMax);
}
