#include "tests/content/game/GameScene.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Global.h"
#include "app/Variables.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/MetricsTypes.h"
#include "engine/GameController.h"
#include "engine/PlayerData.h"
#include "platform/core/MainLoop.h"
#include "platform/render/Renderer.h"

namespace singleplayer::testing {

GameScene::GameScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bg-game-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (char* made = mkdtemp(buffer.data())) dir = made;
    platform::render::Renderer::Install(world, platform::render::MakeNullRenderer());
    platform::SceneObject* managers = world.CreateObject("GlobalManagers");
    world.Construct([&] {
        global = managers->AddComponent<Global>();
        variables = managers->AddComponent<Variables>();
        metrics = managers->AddComponent<DataManager>();
        ConfigureMetricsStore(*metrics, dir);
        player = managers->AddComponent<PlayerData>();
    });
    global->Variables = variables;
    global->Metrics = metrics;
    global->PlayerData = player;
    RegisterScene(world);
}

GameScene::~GameScene() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

GameController& GameScene::Start(int32_t type, std::optional<std::string> savedGame) {
    variables->CurrentGameType = type;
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
    return FindController(const_cast<platform::World&>(world));
}

void GameScene::Frames(int n) {
    platform::StepFrames(world, static_cast<std::uint64_t>(n), kFrame);
}

void GameScene::Seconds(double seconds) {
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

void GameScene::SetNumber(const std::string& name, float value) {
    metrics->SetVariable(name, value);
}

float GameScene::Number(const std::string& name) {
    return metrics->GetVariable(name).number;
}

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

int32_t GameScene::SavedRows(int32_t type) {
    int32_t n = 0;
    for (const auto& row : metrics->GetTableData<MetricsTypes::SavedGames>()) {
        if (row->game_type == type) ++n;
    }
    return n;
}

}  // namespace singleplayer::testing
