/*
 * Tests the databases that ship with the game and the tools that build them from tab-separated
 * text. The fixture opens the dictionary and localization stores through the game's own
 * configuration and checks their versions before a test looks at rows and columns. The other tests
 * work on in-memory databases: ParseTsv turns text into a table, and LoadTable or MergeTranslation
 * writes it. A bad source must raise a SourceError that names the place and leave no rows or texts
 * behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "data/DictTypes.h"
#include "data/GameStores.h"
#include "data/L10nTypes.h"
#include "platform/core/Paths.h"
#include "tests/data/StoreHarness.h"
#include "tools/dbbuild/Translations.h"
#include "tools/dbbuild/TsvLoader.h"

namespace sql = platform::sql;

namespace {

// The databases the build put beside the test binaries, opened as the game opens them.
class ShippedDatabases : public ::testing::Test {
protected:
    // Runs before each test. The ASSERT checks stop it when a store reported errors, and
    // GoogleTest then skips the test body, so the body does not work on a store that failed to
    // open.
    void SetUp() override {
        const auto shipped = platform::paths::ShippedDataDir();
        dictionary = StartStore([&](DataManager& s) { ConfigureDictionaryStore(s, shipped); });
        l10n = StartStore([&](DataManager& s) { ConfigureLocalizationStore(s, shipped); });
        ASSERT_TRUE(dictionary->errors.empty()) << dictionary->errors.front();
        ASSERT_TRUE(l10n->errors.empty()) << l10n->errors.front();
        // Read-only stores never migrate, so the build must ship the version the game expects.
        EXPECT_EQ(dictionary->store->dbInfo()->Get("db_version")->number,
                  static_cast<float>(kDictionaryDatabaseVersion));
        EXPECT_EQ(l10n->store->dbInfo()->Get("db_version")->number,
                  static_cast<float>(kLocalizationDatabaseVersion));
    }
    std::unique_ptr<StoreRun> dictionary;
    std::unique_ptr<StoreRun> l10n;
};

// Checks that the rows come back with the ids 1, 2, 3 and so on without gaps: ids 1, 2, 4 fail at
// index 2, where 3 is expected. The count is a lower limit, so content can be added without
// changing the test.
template <typename T>
void ExpectIdsFromOne(DataManager& store, std::size_t atLeast) {
    const auto rows = store.GetTableData<T>();
    EXPECT_GE(rows.size(), atLeast) << T::kTableName;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->id, static_cast<std::int32_t>(i + 1)) << T::kTableName;
    }
}

TEST_F(ShippedDatabases, DictionaryHoldsTheContentTheGameExpects) {
    DataManager& store = *dictionary->store;
    EXPECT_EQ(store.connection->mode(), sql::OpenMode::ReadOnly);
    ExpectIdsFromOne<DictTypes::avatars>(store, 48);
    ExpectIdsFromOne<DictTypes::chips>(store, 8);
    ExpectIdsFromOne<DictTypes::levels>(store, 30);
    ExpectIdsFromOne<DictTypes::bot_groups>(store, 12);
    // Quests need enough rows but no unbroken ids, unlike the tables above.
    EXPECT_GE(store.GetTableData<DictTypes::quests>().size(), 3u);

    // Gathers the avatar pictures first, because the bot groups below may name only pictures that
    // an avatar has.
    std::set<std::string> pictures;
    for (const auto& a : store.GetTableData<DictTypes::avatars>()) {
        ASSERT_TRUE(a->pic) << a->id;
        pictures.insert(*a->pic);
    }
    for (const auto& c : store.GetTableData<DictTypes::chips>())
        EXPECT_TRUE(c->name) << c->id;

    const auto levels = store.GetTableData<DictTypes::levels>();
    // The first level must need no wins and each later one strictly more than the level before, so
    // two levels with equal wins fail.
    EXPECT_EQ(levels.front()->wins, 0);
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i]->wins, levels[i - 1]->wins);

    for (const auto& g : store.GetTableData<DictTypes::bot_groups>()) {
        for (const auto* name : {&g->field1, &g->field2, &g->field3})
            EXPECT_TRUE(*name) << g->id;
        // The loop takes pointers to the optional fields, so the first star reaches the field and
        // the second its text. The ASSERT keeps an unset field from being read.
        for (const auto* pic : {&g->field4, &g->field5, &g->field6}) {
            ASSERT_TRUE(*pic) << g->id;
            EXPECT_TRUE(pictures.count(**pic)) << **pic;
        }
    }
    // The store is open read-only, so adding a row must throw.
    EXPECT_THROW(store.AddRowData(std::make_shared<DictTypes::chips>()), DataManagerException);
}

TEST_F(ShippedDatabases, LocalizationTablesHaveEveryLanguageColumn) {
    DataManager& store = *l10n->store;
    // Builds the expected columns in table order, as the vectors are compared element by element:
    // id, then the languages, and for Generic the key at the end.
    std::vector<std::string> localized{"id"};
    localized.insert(localized.end(), L10nTypes::kLanguageColumns.begin(),
                     L10nTypes::kLanguageColumns.end());
    // The id and 43 language columns make 44, so adding a language changes this number.
    EXPECT_EQ(localized.size(), 44u);
    std::vector<std::string> generic = localized;
    generic.push_back("key");
    EXPECT_EQ(ColumnNames(*store.connection, "Generic"), generic);
    EXPECT_EQ(ColumnNames(*store.connection, "Quests"), localized);

    for (const char* key : {"top", "you_in_top", "you_not_in_top", "quest_title", "continue",
                            "replay", "exit", "exit_window_text", "unplayed_game_found"}) {
        auto row = store.Find<L10nTypes::Generic>(
            [&](const L10nTypes::Generic& g) { return g.key == key; });
        ASSERT_TRUE(row) << key;
        EXPECT_TRUE(row->Text("English")) << key;
        EXPECT_TRUE(row->Text("Russian")) << key;
        // The Thai column exists but holds no text, which shows that a column alone does not mean
        // a language is filled.
        EXPECT_FALSE(row->Text("Thai")) << key;
    }
    for (const auto& quest : store.GetTableData<L10nTypes::Quests>()) {
        EXPECT_TRUE(quest->English && quest->Russian) << quest->id;
    }
}

TEST(DatabaseSources, BadSourcesAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"id\tpic\n1\n", "src:2: 1 fields, 2 columns"},
        {"# only a comment\n", "src: no column line"},
        {"id\tcolour\n1\tred\n", "src: 'colour' is not a column of 'avatars'"},
        {"id\tpic\nx\tp\n", "src:2: 'id' needs a whole number, not 'x'"},
        {"id\tpic\n1\ta\n1\tb\n", "src:3: UNIQUE constraint failed: avatars.id"},
        {"id\tpic\n1\ta\\q\n", "src:2: unknown escape '\\q'"},
    };
    for (const Case& c : cases) {
        sql::Connection db(":memory:");
        db.CreateTable<DictTypes::avatars>();
        // The text is parsed inside the try as well, so errors from ParseTsv and from LoadTable
        // are both checked here.
        try {
            dbbuild::LoadTable(db, sql::RecordTypeOf<DictTypes::avatars>(),
                               dbbuild::ParseTsv(c.text, "src"), "src");
            ADD_FAILURE() << c.text;
        } catch (const dbbuild::SourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // A failing source leaves no rows behind.
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM avatars"), sql::Value{std::int64_t{0}});
    }

    sql::Connection db(":memory:");
    db.CreateTable<DictTypes::avatars>();
    // Covers what a good source may contain: a Windows line end after the columns, a blank line
    // that is skipped, and the escapes for tab, line feed and backslash. They are doubled in the
    // literal, so the parser sees a backslash and a letter and must turn them into single
    // characters.
    dbbuild::LoadTable(db, sql::RecordTypeOf<DictTypes::avatars>(),
                       dbbuild::ParseTsv("id\tpic\r\n\n1\ta\\tb\\nc\\\\\n2\t\n", "src"), "src");
    const auto rows = db.Query<DictTypes::avatars>("SELECT * FROM avatars ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].pic, "a\tb\nc\\");
    // The second row ends right after its tab, and such an empty field is stored as null, not as
    // an empty string.
    EXPECT_FALSE(rows[1].pic);
}

TEST(DatabaseSources, TranslationsFillOnlyRowsTheTablesHaveAndKeepTheirPlaceholders) {
    // Makes a fresh pair of tables on each call. "play" has English and Russian, "you_in_top"
    // lacks Russian, quest 1 has only English, and German is empty throughout.
    auto tables = [] {
        auto db = std::make_unique<sql::Connection>(":memory:");
        db->CreateTable<L10nTypes::Generic>();
        db->CreateTable<L10nTypes::Quests>();
        dbbuild::LoadTable(*db, sql::RecordTypeOf<L10nTypes::Generic>(),
                           dbbuild::ParseTsv("id\tkey\tEnglish\tRussian\n"
                                             "1\tplay\tPlay\tИграть\n"
                                             "2\tyou_in_top\tYou are in the <b>@@</b>!\t\n",
                                             "Generic"),
                           "Generic");
        dbbuild::LoadTable(*db, sql::RecordTypeOf<L10nTypes::Quests>(),
                           dbbuild::ParseTsv("id\tEnglish\n1\tWin 3 games\n", "Quests"), "Quests");
        return db;
    };
    struct Case {
        std::string language;
        std::string text;
        std::string message;
    };
    // Quest texts are addressed as "quest:" and the id, so both an id without a row and a word in
    // place of the number are refused. In the last case the English text holds <b>, @@ and </b>
    // but the translation only @@; the message does not list the marks in the order of the text.
    const std::vector<Case> cases = {
        {"Germn", "key\ttext\n",
         "de: 'Germn' is not a language; a translation is named after its language"},
        {"German", "key\tGerman\n", "de: the columns are 'key' and 'text'"},
        {"German", "key\ttext\nplya\tSpielen\n", "de:2: no Generic text with the key 'plya'"},
        {"German", "key\ttext\nquest:7\tx\n", "de:2: no quest text 'quest:7'"},
        {"German", "key\ttext\nquest:one\tx\n", "de:2: no quest text 'quest:one'"},
        {"German", "key\ttext\nplay\t\n", "de:2: 'play' has no text"},
        {"German", "key\ttext\nplay\tSpielen\nplay\tLos\n",
         "de:3: 'play' already has a German text"},
        {"Russian", "key\ttext\nplay\tИграй\n", "de:2: 'play' already has a Russian text"},
        {"German", "key\ttext\nyou_in_top\tDu bist in den @@!\n",
         "de:2: 'you_in_top' must keep the English text's </b> <b> @@, not @@"},
    };
    for (const Case& c : cases) {
        auto db = tables();
        try {
            dbbuild::MergeTranslation(*db, c.language, dbbuild::ParseTsv(c.text, "de"), "de");
            ADD_FAILURE() << c.text;
        } catch (const dbbuild::SourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // German starts out empty, so a count above zero would be a leftover. In the repeated
        // "play" case the first line is good and the second is refused, and the first must be
        // undone too.
        EXPECT_EQ(db->QueryValue("SELECT count(*) FROM Generic WHERE German IS NOT NULL"),
                  sql::Value{std::int64_t{0}})
            << "a failing translation leaves nothing behind";
    }

    auto db = tables();
    // A translation need not cover every key: this one leaves out "you_in_top" and is still
    // accepted.
    dbbuild::MergeTranslation(
        *db, "German",
        dbbuild::ParseTsv("key\ttext\nplay\tSpielen\nquest:1\tGewinne 3 Partien\n", "de"), "de");
    EXPECT_EQ(db->QueryValue("SELECT German FROM Generic WHERE key = 'play'"),
              sql::Value{std::string("Spielen")});
    EXPECT_EQ(db->QueryValue("SELECT German FROM Quests WHERE id = 1"),
              sql::Value{std::string("Gewinne 3 Partien")});
    // Missing texts are named as a translation file names them, Generic keys first. Russian also
    // lacks quest 1, because the Quests source had no Russian column.
    EXPECT_THAT(dbbuild::MissingTexts(*db, "German"), ::testing::ElementsAre("you_in_top"));
    EXPECT_THAT(dbbuild::MissingTexts(*db, "Russian"),
                ::testing::ElementsAre("you_in_top", "quest:1"));
}

}  // namespace
