/*
 * Checks how a language is picked and how texts are then read in it. The first tests cover the
 * plain functions: locale name to language, environment to device language, language to name and
 * back, and rows to the languages they fill. The later ones run a LocalizationManager in a World,
 * and those that read texts also need a DataManager whose rows sit in a SQLite file in a temporary
 * directory. Such a test must call Start first, because store and l10n are null until then.
 * Rewrite can afterwards alter the file through a second connection, which shows what the manager
 * remembers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/Language.h"
#include "data/LocalizationManager.h"
#include "platform/core/World.h"
#include "platform/sql/Connection.h"

namespace {

using L10nTypes::Generic;
using L10nTypes::Quests;
using ::testing::ElementsAre;

// --- the device language ----------------------------------------------------------------------

TEST(LanguageTest, LocaleNamesMapToTheirLanguage) {
    // A codeset after the dot or a modifier after the at sign does not stop the match. For zh the
    // region decides: CN and SG give simplified, TW and HK traditional, and a bare zh the general
    // Chinese. A whole word such as "english" is no language code, so it gives Unknown, as C and
    // POSIX do.
    const std::vector<std::pair<const char*, Language>> cases = {
        {"ru_RU.UTF-8", Language::Russian},
        {"en_US", Language::English},
        {"de", Language::German},
        {"pt_BR", Language::Portuguese},
        {"pt_PT.UTF-8", Language::Portuguese},
        {"zh_CN.UTF-8", Language::ChineseSimplified},
        {"zh_SG", Language::ChineseSimplified},
        {"zh_TW.Big5", Language::ChineseTraditional},
        {"zh_HK", Language::ChineseTraditional},
        {"zh", Language::Chinese},
        {"nb_NO.UTF-8", Language::Norwegian},
        {"nn_NO", Language::Norwegian},
        {"sr_RS@latin", Language::SerboCroatian},
        {"hr_HR", Language::SerboCroatian},
        {"bs_BA", Language::SerboCroatian},
        {"uk_UA.UTF-8", Language::Ukrainian},
        {"C", Language::Unknown},
        {"C.UTF-8", Language::Unknown},
        {"POSIX", Language::Unknown},
        {"", Language::Unknown},
        {"tlh_001", Language::Unknown},
        {"english", Language::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(LanguageFromLocale(locale), language) << locale;
    }
}

// The environment belongs to the whole process, so the test saves the three variables, changes
// them for each case and puts them back for the tests that follow.
TEST(LanguageTest, DeviceLanguageTakesTheFirstSetOfLcAllLcMessagesAndLang) {
    struct Env {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    // An empty value counts as unset: in the third case both LC variables are "" and the search
    // goes on to LANG, which gives Russian. A null here means the variable is removed.
    const std::vector<Env> cases = {
        {"fr_FR", "de_DE", "ru_RU", Language::French},
        {nullptr, "de_DE", "ru_RU", Language::German},
        {"", "", "ru_RU.UTF-8", Language::Russian},
        {nullptr, nullptr, "C", Language::Unknown},
        {nullptr, nullptr, nullptr, Language::Unknown},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Holds copies, since the pointer from getenv may become stale once setenv runs. nullopt
    // stands for a variable that was not set, which differs from one set to the empty string.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* v = std::getenv(name);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    for (const Env& env : cases) {
        const char* values[] = {env.lcAll, env.lcMessages, env.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                // The last argument makes setenv replace a value that is already there; with 0 the
                // value of the previous case would stay.
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(DeviceLanguage(), env.expected)
            << (env.lang ? env.lang : "-") << " " << (env.lcMessages ? env.lcMessages : "-");
    }
    // The checks above are EXPECT, which do not leave the function on failure, so the old values
    // are restored after a failed case too.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// Fixes two enum values by number and checks that names convert back to the same language, so
// inserting or reordering languages before these two shows up here.
TEST(LanguageTest, NamesAreTheColumnNamesAndReadBack) {
    EXPECT_EQ(static_cast<int>(Language::Russian), 30);
    EXPECT_EQ(static_cast<int>(Language::Unknown), 42);
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        const auto language = static_cast<Language>(i);
        EXPECT_EQ(LanguageFromName(LanguageName(language)), language);
    }
    // Names match with their exact case, so the lower-case form finds nothing.
    EXPECT_EQ(LanguageFromName("russian"), std::nullopt);
    EXPECT_THAT(LanguageNames(), ::testing::StartsWith("Afrikaans, Arabic, "));
}

// A language is kept when no row lacks its text, where both a null column and an empty string
// count as lacking.
TEST(LanguageTest, SupportedAreTheLanguagesFilledInEveryTextRow) {
    auto row = [](std::optional<std::string> english, std::optional<std::string> russian,
                  std::optional<std::string> german) {
        auto g = std::make_shared<Generic>();
        g->English = std::move(english);
        g->Russian = std::move(russian);
        g->German = std::move(german);
        return g;
    };
    // German drops out because the Exit row holds an empty string for it, although the Play row is
    // filled.
    EXPECT_THAT(FilledLanguages({row("Play", "Играть", "Spielen"), row("Exit", "Выйти", "")}),
                ElementsAre(Language::English, Language::Russian));
    EXPECT_THAT(FilledLanguages({row("Play", std::nullopt, "Spielen")}),
                ElementsAre(Language::English, Language::German));
    // With no rows at all the answer is no language, not every language, although "filled in every
    // row" would hold trivially.
    EXPECT_THAT(FilledLanguages({}), ::testing::IsEmpty());

    // A language whose quest texts are missing is not offered either.
    auto quest = std::make_shared<Quests>();
    // The quest has no Russian text, so Russian is dropped although the Generic row passed beside
    // it has one.
    quest->English = "Win 3 games";
    quest->German = "Gewinne 3 Partien";
    EXPECT_THAT(FilledLanguages({row("Play", "Играть", "Spielen")}, {quest}),
                ElementsAre(Language::English, Language::German));
}

// --- the manager ------------------------------------------------------------------------------

// A localization store on a real SQLite file, with a few rows, beside a manager on one object.
struct LocalizationTest : ::testing::Test {
    std::filesystem::path dir;
    platform::World world;
    platform::SceneObject* globals = nullptr;
    DataManager* store = nullptr;
    LocalizationManager* l10n = nullptr;

    LocalizationTest() {
        // The process id and the test name keep test programs running at the same time, and tests
        // within one program, out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("bg-l10n-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so that the rows
        // Start adds do not meet old ones.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The body runs before the members are destroyed, so the directory goes while world still
    // exists. POSIX allows files to be removed while they are open.
    ~LocalizationTest() override { std::filesystem::remove_all(dir); }

    // Sets up both stores and the manager inside Construct, then writes the rows, then steps the
    // world once. The tests rely on these rows: 2 has no Russian text, 3 holds a list in both
    // languages, 4 holds text that is not a list, and quest 7 is filled in both.
    void Start(Language device,
               std::vector<Language> supported = {Language::English, Language::Russian}) {
        world.Construct([&] {
            globals = world.CreateObject("Globals");
            // Another store first, as on the managers' object, to show the right one is taken.
            auto* other = globals->AddComponent<DataManager>();
            other->dataTypesNamespace = "DictTypes";
            other->databaseFile = dir / "dictionary.bytes";
            store = globals->AddComponent<DataManager>();
            store->dataTypesNamespace = "L10nTypes";
            store->databaseFile = dir / "l10n.bytes";
            l10n = globals->AddComponent<LocalizationManager>();
            l10n->supportedLanguages = std::move(supported);
            // Captures device by value because the manager keeps the function after Start has
            // returned and its parameter is gone.
            l10n->deviceLanguage = [device] { return device; };
        });
        AddGeneric(1, "play", "Play", "Играть");
        AddGeneric(2, "empty", "Nothing", std::nullopt);
        AddGeneric(3, "list", "[\"one\",\"two\"]", "[\"один\",\"два\"]");
        AddGeneric(4, "broken", "not a list", "not a list");
        auto quest = std::make_shared<Quests>();
        quest->id = 7;
        quest->English = "Win three games";
        quest->Russian = "Выиграйте три партии";
        store->AddRowData(quest);
        world.Step(1.0 / 60.0);
    }

    void AddGeneric(std::int32_t id, const char* key, std::optional<std::string> english,
                    std::optional<std::string> russian) {
        auto row = std::make_shared<Generic>();
        row->id = id;
        row->key = key;
        row->English = std::move(english);
        row->Russian = std::move(russian);
        store->AddRowData(row);
    }

    // Changes a text behind the manager's back, straight in the database file.
    void Rewrite(const char* table, std::int32_t id, const char* text) {
        // Opens its own connection to the same file, so the manager gets no notice of the change.
        platform::sql::Connection db(dir / "l10n.bytes");
        // The table name is joined into the statement since SQL cannot bind names; the values are
        // bound in order. Russian and English get the same text, so the result does not depend on
        // the chosen language.
        db.Execute(std::string("UPDATE ") + table + " SET Russian = ?, English = ? WHERE id = ?",
                   {std::string(text), std::string(text), std::int64_t{id}});
    }
};

TEST_F(LocalizationTest, TheLanguageIsChosenFromDeviceSubstitutesSupportAndDefault) {
    struct Case {
        const char* what;
        Language device;
        std::vector<LangSubstitute> substitutes;
        bool useDefault;
        Language defaultLanguage;
        Language expected;
    };
    // In "substituted", Ukrainian matches two entries and the first one wins, giving Russian. In
    // "substitute unsupported", Belarusian becomes German, which is not supported, so the default
    // English is used.
    const std::vector<Case> cases = {
        {"supported", Language::Russian, {}, false, Language::English, Language::Russian},
        {"substituted",
         Language::Ukrainian,
         {{"be", Language::Belarusian, Language::English},
          {"uk", Language::Ukrainian, Language::Russian},
          {"uk again", Language::Ukrainian, Language::English}},
         false,
         Language::English,
         Language::Russian},
        {"unsupported", Language::German, {}, false, Language::English, Language::English},
        {"unknown", Language::Unknown, {}, false, Language::English, Language::English},
        {"substitute unsupported",
         Language::Belarusian,
         {{"be", Language::Belarusian, Language::German}},
         false,
         Language::English,
         Language::English},
        // The default is taken as it is, supported or not.
        {"default always", Language::Russian, {}, true, Language::French, Language::French},
        {"default unchecked", Language::German, {}, false, Language::Thai, Language::Thai},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a world of its own, so no choice carries over. Start is not called, and
        // no store is needed to choose a language.
        platform::World w;
        LocalizationManager* m = nullptr;
        w.Construct([&] {
            m = w.CreateObject("Globals")->AddComponent<LocalizationManager>();
            m->supportedLanguages = {Language::English, Language::Russian};
            m->invalidLanguages = c.substitutes;
            m->useDefaultLanguage = c.useDefault;
            m->defaultLanguage = c.defaultLanguage;
            m->deviceLanguage = [&] { return c.device; };
        });
        w.Step(1.0 / 60.0);
        // The device language is reported as it was found, even where a substitute or the default
        // is chosen.
        EXPECT_EQ(m->syslang, c.device);
        EXPECT_EQ(m->systemLanguage, LanguageName(c.device));
        EXPECT_EQ(m->lang(), c.expected);
        EXPECT_EQ(m->localizationLanguage, LanguageName(c.expected));
    }
}

TEST_F(LocalizationTest, TextsByKeyAndByIdComeInTheChosenLanguageAndAreReadOnce) {
    Start(Language::Russian);
    // The dictionary store was added to the object first, so a manager that simply took the first
    // DataManager would fail here.
    ASSERT_EQ(l10n->dataManager, store);
    EXPECT_EQ(l10n->GetText("play"), "Играть");
    EXPECT_EQ(l10n->GetText(1), "Играть");
    EXPECT_EQ(l10n->GetText<Quests>(7), "Выиграйте три партии");

    // The rows were read above, so the old texts must come back after the change: by key, by id
    // and from the Quests table.
    Rewrite("Generic", 1, "changed");
    Rewrite("Quests", 7, "changed");
    EXPECT_EQ(l10n->GetText("play"), "Играть");
    EXPECT_EQ(l10n->GetText(1), "Играть");
    EXPECT_EQ(l10n->GetText<Quests>(7), "Выиграйте три партии");
}

// Having no text is remembered for the key too, so filling the column later does not change the
// answer to the same call.
TEST_F(LocalizationTest, AnEmptyColumnGivesNoneAndKeepsGivingIt) {
    Start(Language::Russian);
    EXPECT_EQ(l10n->GetText("empty"), std::nullopt);
    Rewrite("Generic", 2, "filled later");
    EXPECT_EQ(l10n->GetText("empty"), std::nullopt);
    // Starts as false, so the check below proves that the call set it. This lookup by id returns
    // the new text, untouched by the none remembered for the key.
    bool exists = false;
    EXPECT_EQ(l10n->GetText<Generic>(2, exists), "filled later");
    EXPECT_TRUE(exists);
}

// The exception type tells where the lookup failed: an unknown key gives the manager's own
// exception, while an unknown id gives the store's.
TEST_F(LocalizationTest, MissingKeysAndRowsFailWithTheirMessages) {
    Start(Language::English);
    try {
        l10n->GetText("nope");
        ADD_FAILURE() << "no failure";
    } catch (const LocalizationManagerException& e) {
        EXPECT_STREQ(e.what(), "No Generic row with key 'nope'!");
    }
    try {
        l10n->GetText(99);
        ADD_FAILURE() << "no failure";
    } catch (const DataManagerException& e) {
        EXPECT_STREQ(e.what(), "No row with ID 99");
    }
    // With an exists flag passed, a missing row still throws instead of being reported through the
    // flag.
    bool exists = true;
    EXPECT_THROW(l10n->GetText<Quests>(99, exists), DataManagerException);
}

TEST_F(LocalizationTest, TheArrayFormListsTheElementsInOrderAndRefusesOtherText) {
    Start(Language::Russian);
    EXPECT_THAT(l10n->GetText("list", true), ElementsAre("один", "два"));
    EXPECT_THAT(l10n->GetText(3, true), ElementsAre("один", "два"));
    // Text that is no list and a column with no text at all are refused with the same message.
    for (const char* key : {"broken", "empty"}) {
        try {
            l10n->GetText(key, true);
            ADD_FAILURE() << key;
        } catch (const LocalizationManagerException& e) {
            EXPECT_STREQ(e.what(), "Failed to generate an array of strings.") << key;
        }
    }
}

}  // namespace
