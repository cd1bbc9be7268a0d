/*
 * Builds a game world that needs no window and no server, and drives it for tests. The constructor
 * wires the manager components into Global and registers the scene; Start then loads it, with a
 * saved game in the store if one is given. After that a test loads dice, injects taps and steps
 * frames of 1/60 second, and reads results back from the metrics store. Errors inside components
 * are gathered along the way and fail the test when the scene is destroyed.
 */
#include "tests/content/game/GameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Global.h"
#include "app/Variables.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/SavedGame.h"
#include "platform/core/Input.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpSystem.h"
#include "platform/render/Renderer.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"

namespace singleplayer::testing {

// Sets the groups up on an OwnedMatch of the type and writes its checkers out, so tests describe a
// position instead of spelling out the saved text.
std::string SavedText(int32_t type, std::initializer_list<Group> groups, int32_t off1, int32_t off2,
                      float gameTime, int32_t drops) {
    rules::OwnedMatch m(type);
    for (const Group& g : groups)
        m.Place(g.color, g.position, g.count);
    m.BearOff(1, off1);
    m.BearOff(2, off2);
    // These point into m.chips, so the match must stay alive and its chips unchanged until the
    // text is written.
    std::vector<const ChipData*> chips;
    for (const ChipData& c : m.chips)
        chips.push_back(&c);
    return rules::savedGameText(gameTime, drops, chips);
}

GameScene::GameScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bg-game-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer, and the
    // terminating zero has to be added by hand.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (char* made = mkdtemp(buffer.data())) dir = made;
    platform::render::Renderer::Install(world, platform::render::MakeNullRenderer());
    platform::SceneObject* managers = world.CreateObject("GlobalManagers");
    world.Construct([&] {
        global = managers->AddComponent<Global>();
        variables = managers->AddComponent<Variables>();
        metrics = managers->AddComponent<DataManager>();
        // Only the metrics store works in the test's own folder; the dictionary and the texts come
        // from the shipped data.
        ConfigureMetricsStore(*metrics, dir);
        player = managers->AddComponent<PlayerData>();
        global->HTTPClient = managers->AddComponent<HTTPClient>();
        dictionary = managers->AddComponent<DataManager>();
        ConfigureDictionaryStore(*dictionary, platform::paths::ShippedDataDir());
        auto* texts = managers->AddComponent<DataManager>();
        ConfigureLocalizationStore(*texts, platform::paths::ShippedDataDir());
        l10n = managers->AddComponent<LocalizationManager>();
        l10n->supportedLanguages = {Language::English, Language::Russian};
        // Reads the field when called, so a test can still change language after construction.
        // Holding this is fine because a GameScene cannot be copied.
        l10n->deviceLanguage = [this] { return language; };
    });
    // The profile syncs at its first frame; a match test reaches no server.
    platform::net::HttpSystem::Of(world).SetOffline(true);
    // Global is the registry the game reads, so its pointers are filled before any frame runs.
    global->Variables = variables;
    global->Metrics = metrics;
    global->PlayerData = player;
    global->Dictionary = dictionary;
    global->L10n = l10n;
    RegisterScene(world);
    world.scriptError.Add([this](const std::string& line) { scriptErrors.push_back(line); });
}

GameScene::~GameScene() {
    EXPECT_THAT(scriptErrors, ::testing::IsEmpty()) << "errors inside the scene's components";
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program inside a destructor.
    std::filesystem::remove_all(dir, ignored);
}

GameController& GameScene::Start(int32_t type, std::optional<std::string> savedGame) {
    variables->CurrentGameType = type;
    // The row must be in the store before the scene loads, or the match would not resume from it.
    if (savedGame) {
        auto row = std::make_shared<MetricsTypes::SavedGames>();
        row->game_type = type;
        row->game_data = *savedGame;
        metrics->AddRowData(row);
    }
    world.LoadScene(kSceneName);
    Frames(2);  // built at the end of the first frame, set up on the second
    return *gc();
}

GameController* GameScene::gc() const {
    // FindController wants a mutable world, hence the cast. The controller is looked up on each
    // call and never cached.
    return FindController(const_cast<platform::World&>(world));
}

void GameScene::Frames(int n) {
    platform::StepFrames(world, static_cast<std::uint64_t>(n), kFrame);
}

int GameScene::FramesUntil(const std::function<bool()>& done) {
    // The cap of 1000 frames is about 16.7 seconds of game time. A caller that must know whether
    // done came true checks for a result below 1000.
    return static_cast<int>(platform::StepFramesUntil(world, done, 1000, kFrame));
}

void GameScene::LoadDice(int32_t die1, int32_t die2) {
    GameController* game = gc();
    game->Dice(0)->loadedValue = die1;
    game->Dice(1)->loadedValue = die2;
}

// The values are loaded before the button starts the throw. The extra frame covers a read that
// falls due just as the waiting time ends.
void GameScene::Throw(int32_t die1, int32_t die2) {
    LoadDice(die1, die2);
    gc()->dropDicesButton(true);
    Seconds(pacing::kDiceRead);
    Frames(1);
}

void GameScene::TapAt(int32_t position) {
    world.input().InjectTap(ScreenPointOf(world, position));
    Frames(2);
}

// Each tap runs two frames of its own, so the lift is handled before the target is tapped.
void GameScene::Move(int32_t from, int32_t to) {
    TapAt(from);
    TapAt(to);
    Seconds(pacing::kUnlock);
}

void GameScene::Seconds(double seconds) {
    // Rounds to the nearest frame: 0.33 seconds is 19.8 frames and runs 20, where plain truncation
    // would run 19.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

void GameScene::SetNumber(const std::string& name, float value) {
    metrics->SetVariable(name, value);
}

float GameScene::Number(const std::string& name) {
    return metrics->GetVariable(name).number;
}

// Sums over the matching rows, so it holds however many rows a type has, and gives 0 for none.
int32_t GameScene::Games(int32_t type) {
    int32_t n = 0;
    for (const auto& row : metrics->GetTableData<MetricsTypes::GameStats>()) {
        if (row->game_type_id == type) n += row->games;
    }
    return n;
}

int32_t GameScene::Wins(int32_t type) {
    int32_t n = 0;
    for (const auto& row : metrics->GetTableData<MetricsTypes::GameStats>()) {
        if (row->game_type_id == type) n += row->wins;
    }
    return n;
}

// Counts the rows themselves, so 0 means there is no saved game of this type.
int32_t GameScene::SavedRows(int32_t type) {
    int32_t n = 0;
    for (const auto& row : metrics->GetTableData<MetricsTypes::SavedGames>()) {
        if (row->game_type == type) ++n;
    }
    return n;
}

}  // namespace singleplayer::testing
