// The shipped interface and quest texts as the game reads them: which languages they fill, that
// the keys the code asks for have texts and every text has a user, that translations keep what
// the game fills in, and that the shipped font draws every character of every offered language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/GameStores.h"
#include "data/L10nTypes.h"
#include "data/Language.h"
#include "data/LocalizationManager.h"
#include "platform/core/Paths.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "tests/data/StoreHarness.h"
#include "tools/dbbuild/Translations.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceDir() {
    const char* source = std::getenv("BG_SOURCE_DIR");
    EXPECT_TRUE(source) << "BG_SOURCE_DIR names the source tree";
    return source ? fs::path(source) : fs::path();
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The languages the text sources mean to fill: the language columns of Generic.tsv and one
// translation file per further language.
std::set<Language> LanguagesOfTheSources(const fs::path& l10n) {
    std::set<Language> languages;
    std::istringstream generic(Slurp(l10n / "Generic.tsv"));
    for (std::string line; std::getline(generic, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream header(line);
        for (std::string column; std::getline(header, column, '\t');) {
            if (auto language = LanguageFromName(column)) languages.insert(*language);
        }
        break;
    }
    for (const auto& entry : fs::directory_iterator(l10n / "translations")) {
        if (entry.path().extension() != ".tsv") continue;
        const auto language = LanguageFromName(entry.path().stem().string());
        EXPECT_TRUE(language) << entry.path();
        if (language) languages.insert(*language);
    }
    return languages;
}

// The game's own sources (no tests, no tools): every quoted word in them, and the keys passed
// where a text is asked for by key. The scan, rather than a list kept here, follows the code as
// screens come and go; a key held in a variable or a table is not seen as asked, but still counts
// as used by its literal.
struct CodeKeys {
    std::set<std::string> literals;
    std::set<std::string> asked;
};

CodeKeys ScanTheCode(const fs::path& root) {
    static const std::regex literal(R"re("([A-Za-z0-9_]+)")re");
    static const std::regex asked(
        R"re((?:\bLocalized|\bGetText|\bSay)\(\s*"([a-z0-9_]+)"|SetLocalized\([^;]*?,\s*"([a-z0-9_]+)"\)|GenericKey\s*=\s*"([a-z0-9_]+)")re");
    CodeKeys keys;
    for (const char* folder : {"app", "apps", "audio", "content", "data", "engine", "events",
                               "matchscreen", "profile", "screens", "ui", "util"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = Slurp(entry.path());
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
                keys.literals.insert((*m)[1]);
            for (std::sregex_iterator m(text.begin(), text.end(), asked), end; m != end; ++m) {
                for (std::size_t g = 1; g < m->size(); ++g) {
                    if ((*m)[g].matched) keys.asked.insert((*m)[g]);
                }
            }
        }
    }
    return keys;
}

class ShippedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        run = StartStore([](DataManager& s) {
            ConfigureLocalizationStore(s, platform::paths::ShippedDataDir());
        });
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        generic = run->store->GetTableData<L10nTypes::Generic>();
        quests = run->store->GetTableData<L10nTypes::Quests>();
        offered = FilledLanguages(generic, quests);
    }

    // Every text of the tables with its name for messages.
    std::vector<std::pair<std::string, const L10nTypes::LocalizedType*>> Rows() const {
        std::vector<std::pair<std::string, const L10nTypes::LocalizedType*>> rows;
        for (const auto& g : generic)
            rows.emplace_back(g->key.value_or("?"), g.get());
        for (const auto& q : quests)
            rows.emplace_back("quest:" + std::to_string(q->id), q.get());
        return rows;
    }

    std::unique_ptr<StoreRun> run;
    std::vector<std::shared_ptr<L10nTypes::Generic>> generic;
    std::vector<std::shared_ptr<L10nTypes::Quests>> quests;
    std::vector<Language> offered;
};

TEST_F(ShippedTexts, TheOfferedLanguagesComeFromTheSourcesAndIncludeTheRequiredOnes) {
    auto names = [](auto languages) {
        std::set<std::string> out;
        for (Language l : languages)
            out.emplace(LanguageName(l));
        return out;
    };
    const auto sources = names(LanguagesOfTheSources(SourceDir() / "content/db/l10n"));
    for (const std::string& language : names(offered))
        EXPECT_TRUE(sources.count(language)) << language << " is offered without texts of its own";
    // A translation that lags behind the keys only drops out, with a warning from the build that
    // names the missing keys; these languages must never drop out.
    for (const char* required : {"English", "Russian", "Ukrainian", "German", "French", "Spanish",
                                 "Italian", "Portuguese", "Polish", "Turkish", "Dutch", "Czech"}) {
        EXPECT_THAT(names(offered), ::testing::Contains(required));
    }
}

TEST_F(ShippedTexts, EveryKeyTheCodeAsksForHasItsTextsAndEveryTextIsUsed) {
    const CodeKeys code = ScanTheCode(SourceDir());
    ASSERT_THAT(code.asked, ::testing::Contains("play")) << "the scan finds the main menu's keys";
    std::set<std::string> keys;
    for (const auto& g : generic)
        keys.insert(g->key.value_or(""));
    // Every offered language fills every row, so a key with a row has its text in all of them.
    for (const std::string& key : code.asked)
        EXPECT_TRUE(keys.count(key)) << "the code asks for '" << key << "', which has no texts";

    // Asked for by the ratings panel and the quest window, which read them once they are built.
    const std::set<std::string> awaited = {"top", "you_in_top", "you_not_in_top", "quest_title"};
    for (const std::string& key : keys) {
        EXPECT_TRUE(code.literals.count(key) || awaited.count(key))
            << "no code asks for '" << key << "'";
    }
}

TEST_F(ShippedTexts, TranslationsKeepThePlaceholdersAndMarkupOfTheEnglishText) {
    for (const auto& [name, row] : Rows()) {
        ASSERT_TRUE(row->English) << name;
        const auto expected = dbbuild::KeptMarks(*row->English);
        for (Language language : offered) {
            const auto& text = row->Text(LanguageName(language));
            ASSERT_TRUE(text) << name << " " << LanguageName(language);
            EXPECT_EQ(dbbuild::KeptMarks(*text), expected) << name << " " << LanguageName(language);
        }
    }
}

TEST_F(ShippedTexts, TheShippedFontDrawsEveryCharacterOfEveryOfferedLanguage) {
    platform::ui::FontLibrary fonts;
    ASSERT_TRUE(fonts.Available());
    for (bool bold : {false, true}) {
        platform::ui::FontFace* face = fonts.Face(32, bold);
        ASSERT_TRUE(face);
        for (Language language : offered) {
            std::set<char32_t> lacking;
            for (const auto& [name, row] : Rows()) {
                for (const auto& c :
                     platform::ui::ParseRichText(*row->Text(LanguageName(language)), true, bold)) {
                    if (c.codepoint != U'\n' &&
                        face->GetGlyph(c.codepoint).codepoint != c.codepoint)
                        lacking.insert(c.codepoint);
                }
            }
            EXPECT_THAT(lacking, ::testing::IsEmpty())
                << LanguageName(language) << (bold ? " bold" : "") << ": "
                << platform::ui::EncodeUtf8(std::u32string(lacking.begin(), lacking.end()));
        }
    }
}

}  // namespace
