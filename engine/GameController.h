#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/MatchEvents.h"
#include "engine/rules/Board.h"
#include "engine/rules/GreedyPolicy.h"
#include "engine/rules/MoveVariant.h"
#include "engine/rules/OpponentKind.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"
#include "engine/rules/SavedGame.h"
#include "engine/rules/Undo.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/KorviBehavior.h"

class ChipController;
class DiceController;
class DataManager;
class MatchRecorder;

namespace eval {
class TrainedPlayer;
}

namespace platform {
class Random;
class SceneObject;
}  // namespace platform

// The delays of a match, in seconds of game time at the normal pace; every one of them is waited
// through Paced, so it follows the player's speed and the computer's fast-forward. The turn
// routine and the checker flights wait on these and nothing else.
namespace pacing {
// Set-up, or the opening roll's end, to an automatic first throw.
inline constexpr double kFirstThrow = 2.0;
// A throw to the reading of its dice.
inline constexpr double kDiceRead = 1.0;
// Equal opening dice to the throw again.
inline constexpr double kOpeningAgain = 1.0;
// The opening decided to the dice back in their display.
inline constexpr double kOpeningShown = 1.0;
// The turn passed to the computer's throw.
inline constexpr double kComputerThrow = 1.0;
// The computer's dice read to its first choice, and its check of the dice to its next choice.
inline constexpr double kComputerThink = 1.0;
// A choice (its checker lifted) to the move.
inline constexpr double kComputerLift = 0.5;
// The computer's move to its check of the dice left.
inline constexpr double kComputerAfterMove = 1.0;
// A checker's flight; it is put down when it lands.
inline constexpr double kFlight = 0.5;
// A move to the board's unlock, after the landing.
inline constexpr double kUnlock = 0.6;
// A winning move to the end of the match, after the unlock.
inline constexpr double kGameOverCheck = 0.8;
static_assert(kFlight <= kUnlock && kUnlock <= kGameOverCheck,
              "a move lands, then the board unlocks, then a won match ends");
// A lift to the checker's hold animation.
inline constexpr double kHold = 0.5;
// A checker put down to the lift of the other one tapped.
inline constexpr double kTakeAnother = 0.2;
// The dice's motion into their display after a read.
inline constexpr float kDiceShowTime = 0.7f;
}  // namespace pacing

// The match: set-up, the turn routine, the computer's moves, taps and checker flights, the saved
// game and the end of the match. Every change of the match goes through the rules library; this
// component adds the scene, the pacing and the records around it, and tells what happened
// through its events. Split by concern across GameController_*.cpp.
class GameController : public KorviBehavior {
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
    // Changes the scene for the match's screens ("MainMenu", "SinglePlayer"); set by the scene
    // to go through the game's scene loader. Unset, the world loads the scene itself.
    std::function<void(const std::string& sceneName)> sceneLoad;
    // The physics layers a tap's ray meets: the board's columns and the bear-off area.
    uint32_t layerMaskColumns = 0;
    float chipStep = 0.085f;
    float chipUnselectedZ = 0.001f;
    float extraZ = 0.02f;
    glm::vec3 dicePosition1{-0.206f, 0.364f, 0.0f};
    glm::vec3 dicePosition2{-0.2856335f, 0.374f, 0.0f};
    glm::vec3 dicePosition3{0.206f, 0.364f, 0.0f};
    glm::vec3 diceShowPosition1{0.0f, 0.139892f, 0.05498564f};
    glm::vec3 diceShowPosition2{0.0f, 0.139892f, -0.0824132f};
    // Every random draw of the match (throws, the computer's pick); the run's seeded source
    // unless a test hands in its own.
    platform::Random* random = nullptr;
    // The player's settings, read at set-up: 1, 2 or 4 times the pace of the computer's turn and
    // of every flight; and whether a turn whose dice are played waits for Done.
    int32_t gameSpeed = 1;
    bool confirmTurnEnd = false;

    // --- what the match tells ---
    // At set-up, before the first throw: a new match or one resumed from its saved game.
    platform::Event<const MatchStarted&> matchStarted;
    platform::Event<const DiceRead&> diceRead;
    platform::Event<const MoveMade&> moveMade;
    // The player whose turn it is now.
    platform::Event<int32_t> turnPassed;
    platform::Event<MatchPhase> phaseChanged;
    platform::Event<const CheckerTapped&> checkerTapped;
    platform::Event<TapRefusal> tapRefused;
    // The human took its last move back.
    platform::Event<> moveUndone;
    // Once, when the match has ended, before anything else of the end happens: the profile's
    // records listen first, then the result window opens.
    platform::Event<const MatchOutcome&> matchEnded;
    // Right after matchEnded, once what its listeners wrote has been handed to the player's
    // file (or kept, when the file does not take it): for what reports the match outside.
    platform::Event<const MatchOutcome&> matchWritten;

    // --- the match, read only ---
    const rules::MatchState& match() const { return match_; }
    MatchPhase phase() const { return paused_ ? MatchPhase::Paused : phase_; }
    bool gamePaused() const { return paused_; }
    // The match came back from a saved game rather than from the start position.
    bool resumedMatch() const { return resumed_; }
    bool gameOverShowed() const { return gameOverShowed_; }
    bool boardLocked() const { return boardLocked_; }
    bool takeAvailable() const { return takeAvailable_; }
    bool isDropAvailable() const { return isDropAvailable_; }
    bool escapeAvailable() const { return escapeAvailable_; }
    bool autoDropDice() const { return autoDropDice_; }
    bool showHints() const { return showHints_; }
    // Who plays the computer's side: the variable "opponent_strong" (1 = strong), or the run's
    // choice over it, read at set-up.
    rules::OpponentKind opponent() const { return opponent_; }
    // How long the match has run, as its record keeps it: every frame since it started, paused
    // or not, carried across a saved game. The saved game, the result and the server's ratings
    // read this duration; nothing of the turn waits on it (see MatchClock).
    float gameTime() const { return gameTime_; }
    int32_t diceDrops() const { return diceDrops_; }
    const ChipController* selectedChip() const { return selectedChip_; }
    // The record of the lifted checker; null when none is lifted.
    const ChipData* lifted() const { return selectedChip_ ? &record(*selectedChip_) : nullptr; }
    // The lifted checker's targets.
    const std::vector<int32_t>& availableColums() const { return availableColums_; }
    // The computer's chosen move, between its choice and the move.
    const std::optional<MoveVariant>& currentAutoMove() const { return currentAutoMove_; }
    // The 30 checkers in scene order, read only.
    const std::vector<const ChipController*>& chips() const { return chipsView_; }
    // The match's record of a scene checker: its colour, id, mileage and place.
    const ChipData& record(const ChipController& chip) const;
    // The scene checker that shows a record of this match's stacks; null for any other.
    const ChipController* checkerOf(const ChipData* record) const;
    // Index = column number; element 0 repeats column 1.
    const std::vector<platform::SceneObject*>& Columns() const { return columns_; }
    // Index = point; element 0 repeats point 1.
    const std::vector<platform::SceneObject*>& ColumnSelectors() const { return columnSelectors_; }
    DiceController* Dice(int index);
    const DiceController* Dice(int index) const;
    // The record of the match in play; null before set-up.
    const MatchRecorder* recorder() const { return recorder_.get(); }

    // --- what the scene's controls ask ---
    // A throw request from the roll control (isForced true) or the turn logic. Ignored unless a
    // throw of the human is awaited, and while the match is over or paused.
    void dropDicesButton(bool isForced);
    // Takes the human's last move of this turn back (Ctrl+Z, the undo control); a hit checker
    // returns from the bar. Any number of times back to the turn's start; never the computer's.
    bool canUndo() const;
    void UndoMove();
    // Done: ends a turn that waits for its confirmation.
    void ConfirmTurnEnd();
    // Plays the rest of the computer's turn at four times the pace (the F key).
    void FastForward();
    // A delay of the pacing at the player's speed.
    double Paced(double seconds) const;
    // Holds the whole match (its routine, flights' timed steps and taps) and resumes it where it
    // stood.
    void Pause();
    void Resume();
    // Leaves the match's scene for another ("MainMenu", or "SinglePlayer" for a fresh match).
    void LeaveTo(const std::string& sceneName);
    // Removes the saved game of the match's type, so the next match of it starts afresh.
    void DeleteSavedGamesOfType();

    // The column a screen tap means: the column number and the pointer's height fraction.
    static int32_t TapPosition(int32_t columnNumber, float heightFraction);
    // Where the next checker of a position's stack goes, n checkers being there already.
    glm::vec3 StackPlace(int32_t position, std::size_t n) const;
    // Where the m-th borne-off checker (from 0) of a colour lies.
    glm::vec3 TrayPlace(int32_t color, int32_t m) const;
    // The box around all colliders of `parent` and its descendants.
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };
    static Box GetMaxBounds(const platform::SceneObject* parent);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // --- set-up, on the scene's first frame ---
    void SetUp();
    void ReadPlayerSettings();
    // The run's choices over the stored ones (the opponent).
    void ReadRunChoices();
    void CollectColumns();
    void GenerateChips();
    // Puts the scene's checkers where the set-up match holds them.
    void PlaceChips();
    void DicesInit();
    // The saved game of this type (or the run's given position), read into the start tables;
    // false when there is none or it cannot be used.
    bool RestoreTables(rules::SavedGameData& tables);
    // Run by saveGameState inside a guard: a failing store costs the save, never the match.
    static void WriteSavedGame(DataManager& metrics, int32_t type, const std::string& text);

    // --- the turn routine ---
    platform::Routine PlayMatch(bool resumed);
    platform::Routine OpeningRoll();
    // autoThrowIn: the pause before an automatic throw; none for a throw at once.
    platform::Routine HumanTurn(std::optional<double> autoThrowIn);
    platform::Routine ComputerTurn();
    // Waits `seconds`, or less when the human throws first.
    platform::Routine WaitForThrow(double seconds);
    // What a move started and its routine finishes: the checkers in flight and when, on the
    // match clock, they land and the board unlocks; the pacing is the one of the move's moment.
    struct Landing {
        platform::ObjectRef<ChipController> moved;
        platform::ObjectRef<ChipController> hit;
        int32_t winner = 0;
        double putDownAt = 0.0;
        double unlockAt = 0.0;
        double endAt = 0.0;
    };
    // The rest of a move: its checkers put down when they land, then the board unlocked.
    platform::Routine Land(Landing move);
    // The end of a match its last move won, once that move has landed.
    platform::Routine EndMatch(Landing move);
    // Waits until the match clock reaches `at`; not at all when it has.
    platform::Routine WaitForClock(double at);
    void SetPhase(MatchPhase phase);
    // The clock the turn is paced on: the world's time without the time spent paused, so a
    // pause holds every wait of the turn where it stood. Unlike gameTime it stops in a pause and
    // starts afresh with the scene; the two are kept apart because the recorded duration counts
    // the paused time.
    double MatchClock() const;
    // Waits for the read of a throw that has been made: kDiceRead after the throw itself, even
    // when the routine learns of it on a later frame.
    platform::Routine ReadThrow();
    // The one place where a turn passes.
    void PassTurn(bool announce);

    // --- dice ---
    void dropDices();
    void readDices();
    // After a move: dims spent dice and says whether the current player moves again.
    bool checkAvailableMoves();
    void DimSpentDice();

    // --- the computer ---
    // The computer's next move, lifted; none when it has no move left.
    std::optional<MoveVariant> checkAllMoves();
    // The strong opponent's next move, lifted.
    std::optional<MoveVariant> TrainedChoice();
    // Lifts the planned move's checker and describes the move as the rule table describes its own.
    std::optional<MoveVariant> PlannedChoice(const std::optional<rules::PlannedMove>& plan);
    void noMoreMoves();

    // --- input and motion ---
    void Tap(glm::vec2 pointer);
    void ColumnSelector(int32_t columnId);
    void ChipSelector(ChipController* chipObject);
    void ShowTargets(ChipController& chip);
    // The move of the lifted checker to `columnId` through the rules: its flights start, and the
    // turn's routine lands it (landing_).
    void MakeMove(ChipController& chip, int32_t columnId);
    // Starts the flights of what a move did.
    void Animate(const rules::MoveResult& move);
    void Fly(ChipController& chip, const glm::vec3& destination, const glm::quat& rotation);
    void kickChip(ChipController& chip, const glm::quat& rotation);
    void PutDown(ChipController* chip);
    void hideSelectors();
    void delayedSelect();

    // --- saved game and the end ---
    void saveGameState();
    void checkGameOver();

    void PlaySound(const std::string& name) const;
    void Vibrate() const;
    DataManager* Metrics() const;
    platform::Random& Rng() const;
    int32_t currentBearOffColumn() const;

    rules::MatchState match_;
    MatchPhase phase_ = MatchPhase::OpeningRoll;
    // The records of chips_, in its order, as the rules take them.
    std::vector<ChipData*> ChipsData();
    ChipData& Record(const ChipController& chip);
    ChipController* CheckerOf(const ChipData* record) const;
    static const glm::quat& FlatRotation();
    std::vector<ChipController*> chips_;
    // The match's checkers as the rules see them: records_[i] is what chips_[i] shows. Made once
    // at set-up and never resized, so the stacks' pointers into it stay valid.
    std::vector<ChipData> records_;
    std::vector<const ChipController*> chipsView_;
    std::vector<rules::Snapshot> undo_;
    // The human's throw of the round in play, saved with the round's position so a restart plays
    // the same dice; and the throw a resumed match owes the player.
    std::optional<std::array<int32_t, 2>> roundThrow_;
    int32_t dropsAtRoundStart_ = 0;
    std::optional<std::array<int32_t, 2>> resumeThrow_;
    bool resumeThrowLoaded_ = false;
    bool resumed_ = false;
    bool confirmed_ = false;
    bool undone_ = false;
    bool fastForward_ = false;
    std::vector<platform::SceneObject*> columns_;
    std::vector<platform::SceneObject*> columnSelectors_;
    std::array<glm::quat, 7> diceRotations_{};
    std::unique_ptr<MatchRecorder> recorder_;

    ChipController* selectedChip_ = nullptr;
    ChipController* delayedChip_ = nullptr;
    std::vector<int32_t> availableColums_;
    rules::MovesDetailed MovesDetailed_;
    std::optional<MoveVariant> currentAutoMove_;
    // The last move until the turn routine has taken it over to land it.
    std::optional<Landing> landing_;
    // When the last move's look for the end of the match is due.
    double previousEndCheck_ = 0.0;
    // When the board unlocks after a move taken back.
    double undoUnlockAt_ = 0.0;
    bool thrown_ = false;
    // When the throw in the air is read, on the match clock.
    double readAt_ = 0.0;
    double pausedTotal_ = 0.0;
    double pauseStart_ = 0.0;
    // The turn ended on a throw without moves, which passes it without the announcement.
    bool turnPassSilent_ = false;

    int32_t Player1Material = 1;
    int32_t Player2Material = 2;
    bool paused_ = false;
    bool boardLocked_ = false;
    bool isForcedDrop_ = false;
    bool isDropAvailable_ = false;
    bool escapeAvailable_ = false;
    bool autoDropDice_ = true;
    bool showHints_ = true;
    rules::OpponentKind opponent_ = rules::OpponentKind::Standard;
    // The run starts its match from this position: it neither reads nor writes the saved game
    // and counts in no statistics.
    std::optional<rules::Position> positionRun_;
    // The level playing the computer's side, made at its first move, and its game type.
    std::shared_ptr<eval::TrainedPlayer> trained_;
    int32_t trainedType_ = 0;
    bool gameOverShowed_ = false;
    bool takeAvailable_ = false;
    float gameTime_ = 0.0f;
    int32_t diceDrops_ = 0;
};
