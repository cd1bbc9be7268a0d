#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "data/Language.h"
#include "platform/core/World.h"

class DataManager;
class GameController;
class Global;
class LocalizationManager;
class PlayerData;
class Variables;

namespace singleplayer::testing {

// A saved text of a position: the groups on the board (colour, position, count), and
// borne-off checkers per colour.
struct Group {
    int32_t color;
    int32_t position;
    int32_t count;
};
std::string SavedText(int32_t type, std::initializer_list<Group> groups, int32_t off1 = 0,
                      int32_t off2 = 0, float gameTime = 0.0f, int32_t drops = 0);

constexpr double kFrame = 1.0 / 60.0;

// A headless world with the registry the game reads (variables, the metrics store in a fresh
// folder, the player's profile) and the game scene registered. Optionally a saved game of the
// type is put in the store first, so the match resumes from it.
class GameScene {
public:
    GameScene();
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Loads the game scene for a match of `type` and runs it through its set-up.
    GameController& Start(int32_t type, std::optional<std::string> savedGame = std::nullopt);
    GameController* gc() const;

    void Frames(int n);
    // Frames until `done` holds, at most a thousand; the frames it took.
    int FramesUntil(const std::function<bool()>& done);
    // The human's throw of loaded dice (die 1, die 2), read a second later.
    void Throw(int32_t die1, int32_t die2);
    // Loads the dice of the next throw, whoever throws.
    void LoadDice(int32_t die1, int32_t die2);
    // A tap that means `position` (0: the bear-off area), and two frames for it to act.
    void TapAt(int32_t position);
    // Lifts the checker of `from` and moves it to `to` (0: bears it off), then lets it land.
    void Move(int32_t from, int32_t to);
    void Seconds(double seconds);
    // Sets a number variable of the metrics store.
    void SetNumber(const std::string& name, float value);
    float Number(const std::string& name);
    int32_t Games(int32_t type);
    int32_t Wins(int32_t type);
    int32_t SavedRows(int32_t type);

    std::filesystem::path dir;
    platform::World world;
    Global* global = nullptr;
    Variables* variables = nullptr;
    DataManager* metrics = nullptr;
    DataManager* dictionary = nullptr;
    LocalizationManager* l10n = nullptr;
    // The interface language, read when the first text is asked for.
    Language language = Language::English;
    PlayerData* player = nullptr;
    // What the world caught inside components: a test of the scene fails on any.
    std::vector<std::string> scriptErrors;
};

}  // namespace singleplayer::testing
