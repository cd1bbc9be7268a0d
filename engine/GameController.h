#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Board.h"
#include "engine/MoveVariant.h"
#include "engine/SavedGame.h"
#include "platform/core/Event.h"
#include "ui/KorviBehavior.h"

class ChipController;
class DiceController;
class GameHUD;
class DataManager;

namespace platform {
class Random;
class SceneObject;
}  // namespace platform

// The match: set-up, the turn cycle, the computer's moves, taps and checker flights, the saved
// game and the end of the match. The rules themselves are the free functions of engine/Rules.h
// and engine/Opponent.h over the MatchState this controller is; its operations add the scene,
// the timing and the records around them. Split by concern across GameController_*.cpp.
class GameController : public KorviBehavior, public rules::MatchState {
public:
    GameController();
    ~GameController() override;

    // --- set in the scene template ---
    // Template names of a colour-2 and a colour-1 checker.
    std::string BlackChipTemplate = "BlackChip";
    std::string WhiteChipTemplate = "WhiteChip";
    // [0] colour 2's starting tray, [1] colour 1's borne-off tray, [2] colour 2's borne-off tray
    // in type 2, [3] colour 1's starting tray and colour 2's borne-off tray in type 1.
    std::array<platform::SceneObject*, 4> StartZones{};
    std::array<platform::SceneObject*, 2> Dices{};
    // Bear-off indicators: [1] colour 1, [2] colour 2 in type 2, [3] colour 2 in type 1.
    std::array<platform::SceneObject*, 4> HouseZones{};
    platform::SceneObject* ChipContainer = nullptr;
    GameHUD* gameHUD = nullptr;

    // --- filled at set-up ---
    // Index = column number; element 0 repeats column 1.
    std::vector<platform::SceneObject*> Columns;
    // Index = point; element 0 repeats point 1.
    std::vector<platform::SceneObject*> ColumnSelectors;
    std::map<int32_t, int32_t> ColumnChipCount;

    ChipController* selectedChip = nullptr;
    ChipController* kickedChip = nullptr;
    ChipController* delayedChip = nullptr;
    ChipController* lastMoveChip = nullptr;

    int32_t layerMaskColumns = 0;
    int32_t layerMaskChips = 0;
    int32_t Player1Material = 1;
    int32_t Player2Material = 2;
    bool gamePaused = false;
    bool boardLocked = false;
    bool isForcedDrop = false;
    bool isDropAvailable = false;
    bool escapeAvailable = false;
    bool autoDropDice = true;
    bool showHints = true;
    bool gameOverShowed = false;
    bool isNewGame = true;
    float chipStep = 0.085f;
    float chipUnselectedZ = 0.001f;
    float extraZ = 0.02f;
    float chipSelectedZ = 0.021f;
    std::vector<int32_t> availableColums;
    std::map<int32_t, std::string> MovesDetailed;
    float gameTime = 0.0f;
    int32_t diceDrops = 0;
    bool takeAvailable = false;
    glm::vec3 dicePosition1{-0.206f, 0.364f, 0.0f};
    glm::vec3 dicePosition2{-0.2856335f, 0.374f, 0.0f};
    glm::vec3 dicePosition3{0.206f, 0.364f, 0.0f};
    glm::vec3 diceShowPosition1{0.0f, 0.139892f, 0.05498564f};
    glm::vec3 diceShowPosition2{0.0f, 0.139892f, -0.0824132f};
    std::optional<MoveVariant> currentAutoMove;
    std::array<glm::quat, 7> diceRotations{};
    const std::array<int32_t, 49>& movesConvertor = rules::movesConvertor;

    // Every random draw of the match (throws, the computer's pick); the run's seeded source
    // unless a test hands in its own.
    platform::Random* random = nullptr;
    // Raised once when the match has ended, with the winner (1 or 2).
    platform::Event<int32_t> matchEnded;

    // --- set-up (Part of the scene's first frame) ---
    void GenerateChips();
    void initArrangeChips();
    void DicesInit();

    // --- legality, on the current state ---
    bool readyToOut() const;
    bool checkAvailability(int32_t columnId, ChipController* selectedForce);
    bool isMovesExists();
    int32_t detectQuart(int32_t position) const;
    bool checkQuart(int32_t quartNumber) const;
    int32_t countQuart(int32_t quartNumber) const;
    int32_t getWorstMileage(bool isCol, bool ignore4) const;
    int32_t getBestMileage(bool isCol, bool ignore4) const;
    int32_t getBestMileageInQuart(int32_t quartNum) const;
    int32_t biggestColumn() const;
    bool isDominating(int32_t quart) const;

    // --- the computer ---
    void checkAllMoves();
    void moveAuto();

    // --- dice and turns ---
    void dropDicesButton(bool isForced);
    void dropDices();
    void readDices();
    void checkAvailableMoves();
    void noMoreMoves();

    // --- input and motion ---
    void ColumnSelector(int32_t columnId);
    void ChipSelector(ChipController* chipObject);
    void kickChip(ChipController* kickChip);
    void HoldChip();
    void HoldChipKick();
    void PutDownChip();
    void PutDownChipKick();
    void unlockBoard();
    void delayedSelect();
    void hideSelectors();
    // The box around all colliders of `parent` and its descendants.
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };
    static Box GetMaxBounds(const platform::SceneObject* parent);

    // --- saved game and the end ---
    void saveGameState();
    void checkGameOver();
    void netListener();

    // The 30 checkers in scene order.
    const std::vector<ChipController*>& chips() const { return chips_; }
    // The bear-off column of the current player.
    int32_t currentBearOffColumn() const;
    // The column a screen tap means: the column number and the pointer's height fraction.
    static int32_t TapPosition(int32_t columnNumber, float heightFraction);
    // Where the next checker of a position's stack goes, n checkers being there already.
    glm::vec3 StackPlace(int32_t position, std::size_t n) const;
    // Where the m-th borne-off checker (from 0) of a colour lies.
    glm::vec3 TrayPlace(int32_t color, int32_t m) const;
    DiceController* Dice(int index) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // The set-up steps of the scene's first frame.
    void SetUp();
    void ReadPlayerSettings();
    void CollectColumns();
    void CountNewGame();
    // The records' writes, run by their callers inside a guard: a failing store costs the
    // record, never the match.
    void CountNewGameIn(DataManager& metrics);
    void SaveGameIn(DataManager& metrics);
    void RecordWinIn(DataManager& metrics);
    // The saved game of this type, read into the start tables; false when there is none or it
    // cannot be used.
    bool RestoreTables(rules::SavedGameData& tables);
    void PlaceChip(ChipController& chip, std::array<int32_t, 3>& borneOff);
    void PassTurn();
    void DimSpentDice();
    void ShowTargets(ChipController& chip);
    void Tap(glm::vec2 pointer);
    // Bears the lifted checker off through `columnId`, taking it out of the game first as a
    // bear-off needs; the checker is back in the game if the move does not happen.
    void BearOffThrough(int32_t columnId);
    void PlaySound(const std::string& name) const;
    // Ends the lift of a lifted or hit checker once its flight has landed, and forgets it.
    void PutDown(ChipController*& chip);
    void Vibrate() const;
    DataManager* Metrics() const;
    platform::Random& Rng() const;
    rules::MatchState& state() { return *this; }
    const rules::MatchState& state() const { return *this; }

    std::vector<ChipController*> chips_;
};
