/*
 * Builds a whole menu world for a test and drives it as a player would. The constructor puts the
 * managers on one lasting object, links them through Global, fills the player's store in a
 * temporary folder and registers the menu and game scenes. A test then adds its own data, calls
 * Open, and moves on with Tap and Seconds. Open, Tap and Seconds all advance the world through
 * Frames in fixed steps, so results don't depend on the machine's speed. Errors raised in
 * components are collected along the way and fail the test in the destructor.
 */
#include "tests/content/menus/MenuScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <memory>

#include "app/Global.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "audio/SimpleAudioManager.h"
#include "content/game/SinglePlayerScene.h"
#include "content/menus/MainMenuScene.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"

namespace menus::testing {

namespace fs = std::filesystem;

namespace {

// A copy of the shipped dictionary with only the first `sets` checker sets.
fs::path CutDictionary(const fs::path& dir, int sets) {
    // The rows are deleted from a copy, so the shipped database stays whole for other tests. The
    // copy has its own subfolder, apart from the player's store in `dir`, and goes when the
    // destructor removes `dir`.
    const fs::path copy = dir / "shipped";
    fs::create_directories(copy);
    fs::copy_file(platform::paths::ShippedDataDir() / kDictionaryDatabaseFile,
                  copy / kDictionaryDatabaseFile);
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(sqlite3_open((copy / kDictionaryDatabaseFile).c_str(), &db), SQLITE_OK);
    // With sets = 5 the rows with ids above 5 go. A cut to 1 would also drop set 2, which the
    // constructor stores as owned and gives to the opponent.
    const std::string sql = "DELETE FROM chips WHERE id > " + std::to_string(sets);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return copy;
}

}  // namespace

MenuScene::MenuScene(int checkerSets, bool nullRenderer) {
    // mkdtemp writes the folder's final name over the X's, so it needs a writable buffer, not a
    // literal. A separate folder for each scene lets one test hold several scenes without sharing
    // a store.
    std::string pattern = (fs::temp_directory_path() / "bg-menu-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dir = made;
    // A test that opens a window backend passes false here, so that the null renderer doesn't take
    // the place of the real one.
    if (nullRenderer)
        platform::render::Renderer::Install(world, platform::render::MakeNullRenderer());
    platform::audio::AudioSystem::InstallSilent(world);
    const fs::path shipped =
        checkerSets > 0 ? CutDictionary(dir, checkerSets) : platform::paths::ShippedDataDir();
    platform::SceneObject* managers = world.CreateObject("GlobalManagers");
    // Loading the game scene replaces the menu, but this object stays. The raw pointers to its
    // components kept in this class rely on that.
    world.KeepAcrossScenes(managers);
    world.Construct([&] {
        global = managers->AddComponent<Global>();
        settings = managers->AddComponent<::Settings>();
        variables = managers->AddComponent<::Variables>();
        metrics = managers->AddComponent<DataManager>();
        ConfigureMetricsStore(*metrics, dir);
        dictionary = managers->AddComponent<DataManager>();
        ConfigureDictionaryStore(*dictionary, shipped);
        auto* texts = managers->AddComponent<DataManager>();
        ConfigureLocalizationStore(*texts, platform::paths::ShippedDataDir());
        l10n = managers->AddComponent<LocalizationManager>();
        l10n->supportedLanguages = {Language::English, Language::Russian};
        // The field is read when the manager asks, not now, so a test can change `language` up to
        // Open. The callback holds `this`, which is sound because the class can't be copied or
        // moved.
        l10n->deviceLanguage = [this] { return language; };
        managers->AddComponent<platform::audio::AudioSource>();
        audio = managers->AddComponent<SimpleAudioManager>();
        global->HTTPClient = managers->AddComponent<HTTPClient>();
        global->PlayerData = managers->AddComponent<PlayerData>();
    });
    // Keeps the profile code's requests off the network, so a test gives the same result with or
    // without a connection.
    platform::net::HttpSystem::Of(world).SetOffline(true);
    global->Settings = settings;
    global->Variables = variables;
    global->Metrics = metrics;
    global->Dictionary = dictionary;
    global->L10n = l10n;
    global->SimpleAudioManager = audio;
    // The two sets every player owns, as the first start stores them.
    std::vector<std::shared_ptr<MetricsTypes::chips>> owned;
    for (int32_t set : {1, 2}) {
        auto row = std::make_shared<MetricsTypes::chips>();
        row->dict_chip_id = set;
        owned.push_back(row);
    }
    metrics->AddTableData(owned);
    // Sets 1 and 2 are both in the rows just stored, so the player's choice and the opponent's
    // each name an owned set.
    metrics->SetVariable("user_chip_id", std::int32_t{1});
    metrics->SetVariable("opponent_chip_id", std::int32_t{2});
    // A returning player at the first level: no new-level window covers the menu.
    metrics->SetVariable("level", std::int32_t{1});
    RegisterScene(world);
    singleplayer::RegisterScene(world);
    // Errors are gathered here and not reported at once, so a test runs to its end and the
    // destructor lists them together.
    world.scriptError.Add([this](const std::string& line) { scriptErrors.push_back(line); });
}

MenuScene::~MenuScene() {
    EXPECT_THAT(scriptErrors, ::testing::IsEmpty()) << "errors inside the scene's components";
    // The overload with an error code doesn't throw when a file can't be removed; an exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// Whatever the menu reads at its start (language, settings, rows, variables) has to be set before
// this call.
void MenuScene::Open() {
    world.LoadScene(kSceneName);
    Frames(3);
}

void MenuScene::Frames(int n) {
    platform::StepFrames(world, static_cast<std::uint64_t>(n), kFrame);
}

void MenuScene::Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.2 s gives 12.5, cut to 12. Without it, a product
    // just under a whole number would lose a frame.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

platform::SceneObject* MenuScene::Find(const std::string& name) {
    return world.Find(name);
}

void MenuScene::Tap(const std::string& name) {
    platform::SceneObject* o = world.Find(name);
    // A failed ASSERT leaves this method only. The test itself goes on, so one missing object may
    // be followed by further failures.
    ASSERT_TRUE(o) << "no object " << name;
    Tap(o);
}

void MenuScene::Tap(platform::SceneObject* o) {
    auto* rect = o->GetComponent<platform::ui::RectTransform>();
    ASSERT_TRUE(rect) << o->name();
    const platform::ui::Rect r = rect->rect();
    // The rect is in the object's own units around its pivot, so the middle is worked out there
    // and then turned into a world point. Input counts y from the top while the world counts from
    // the bottom: at a height of 720, a y of 500 is tapped at 220. An object covering that point
    // can take the tap instead.
    const glm::vec3 c = o->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    world.input().InjectTap({c.x, static_cast<float>(world.screenHeight) - c.y});
    // The tap, then the button's animation up to its marked moment.
    Frames(12);
}

// A missing object, child or Text gives an empty string, so a test that expects "" can't tell an
// empty label from an absent one.
std::string MenuScene::LabelOf(const std::string& name, const std::string& child) {
    platform::SceneObject* o = world.Find(name);
    if (o && !child.empty()) o = o->FindChild(child);
    auto* text = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->text : std::string();
}

float MenuScene::Number(const std::string& name) {
    return metrics->GetVariable(name).number;
}

// No id is set on the row. The test with two saved games relies on the stored rows having
// different ids.
void MenuScene::AddSavedGame(int32_t type, const std::string& text) {
    auto row = std::make_shared<MetricsTypes::SavedGames>();
    row->game_type = type;
    row->game_data = text;
    metrics->AddRowData(row);
}

// Reads the table again on each call, so it shows deletions made since the last count.
int32_t MenuScene::SavedRows(int32_t type) {
    int32_t n = 0;
    for (const auto& row : metrics->GetTableData<MetricsTypes::SavedGames>()) {
        if (row->game_type == type) ++n;
    }
    return n;
}

}  // namespace menus::testing
