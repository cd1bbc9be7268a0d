#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/eval/Player.h"
#include "engine/rules/GreedyPolicy.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

class GameController;

// Scripted play: whole matches of the game scene, the human side played by pointer presses
// injected at the screen points of the chosen columns, so every move goes through the same ray
// casts, ColumnSelector and ChipSelector as a person's.
namespace singleplayer {

struct MatchRecord {
    int32_t match = 0;
    int32_t game_type = 0;
    int32_t winner = 0;
    int32_t rounds = 0;
    int32_t game_time = 0;
    int32_t dice_drops = 0;
    // Who played the computer's side: "standard" or "level-1" ... "level-5".
    std::string opponent = "standard";
    // With the analysis asked for: thousandths of a game lost per unforced decision, player 1
    // and player 2.
    std::optional<std::array<double, 2>> errorRate;
};

// {"match":1,"game_type":2,"winner":1,"rounds":57,"game_time":841,"dice_drops":55,
//  "opponent":"standard"}, with "error_rate":[E1,E2] at the end when rated
std::string MatchJson(const MatchRecord& record);
// {"matches":N,"won":W,"lost":L}
std::string SummaryJson(int32_t matches, int32_t won, int32_t lost);

// Plays the human side of the loaded match: when the board waits for player 1 it picks the
// policy's move and taps the checker's column, then the target (or the bear-off area).
class ScriptedPlayer : public platform::Component {
public:
    // "greedy", "strong" (the hand-written whole-throw search) or a level of the trained player,
    // "1" ... "5".
    std::string policy = "greedy";
    // The policy's choice among equals; the run's seeded source unless a test hands in its own.
    platform::Random* random = nullptr;
    // Frames to wait after a tap before looking at its effect.
    int32_t settleFrames = 2;
    // Taps that did not have the planned effect (a fault of the scripted side or the board).
    int32_t failedTaps = 0;
    int32_t taps = 0;

protected:
    void OnUpdate() override;

private:
    void Tap(int32_t position);
    std::optional<rules::PlannedMove> Choose(const rules::MatchState& s, platform::Random& rng);
    GameController* Controller();
    std::shared_ptr<eval::TrainedPlayer> trained_;
    int32_t trainedType_ = 0;
    platform::ObjectRef<GameController> controller_;
    std::optional<rules::PlannedMove> pending_;
    const void* expectedChip_ = nullptr;
    int32_t liftedFrames_ = 0;
    int32_t wait_ = 0;
};

// Runs `matches` matches of the game scene one after another and reports each through
// `onMatch`, then `onFinished`. After each match it waits for the result window to open and
// show the best results, then leaves for the main menu and starts the next match from there
// as a person would (without a main menu: the window's new-match button); after the last one
// the run ends a few seconds later, with the filled window on screen. Lives on an object kept
// across scenes.
class AutoplayDirector : public platform::Component {
public:
    int32_t matches = 1;
    // Every match of this type; none: alternating 1, 2, 1 ...
    std::optional<int32_t> gameType;
    // Loads the game scene for the first match itself. Otherwise start-up is expected to open
    // it, and the director opens it only when no match has appeared after `startWait` frames.
    bool loadFirstMatch = false;
    // Rates both sides' decisions of each match for its line.
    bool analyse = false;
    int32_t startWait = 120;
    // Seconds between the end of a match and the start of the next (its last flights land),
    // where the scene has no result window to go on from.
    double pause = 1.5;
    // Seconds the filled result window of the last match stays before the run ends.
    double lastWindowShown = 3.0;
    // Seconds of real time to wait for the best results before going on without them.
    double resultsWait = 10.0;
    // A match that has not ended after this many rounds is given up as stuck.
    int32_t maxRounds = 500;
    // Seconds between the taps of the menu (the play button, the variant, the resume dialog),
    // for the menu's slides and the dialog's entrance.
    double menuTapGap = 0.6;

    std::function<void(const MatchRecord&)> onMatch;
    // (won, lost, ok): ok is false when a match was given up.
    std::function<void(int32_t, int32_t, bool)> onFinished;

    int32_t won = 0;
    int32_t lost = 0;
    int32_t finished = 0;
    bool failed = false;

    int32_t TypeOfMatch(int32_t match) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void SetGameType(int32_t match);
    void StartMatch();
    void Finish(bool ok);
    // After a match: the result window's new-match button, or the end of the run.
    void GoOnFromResult();
    void PressNewMatch();
    // Where the run has a main menu, every match starts there, as a person starts one: the
    // play button, the variant's button, and Continue when asked about an unfinished game.
    bool ThroughMenu() const;
    void StartFromMenu();
    bool TapObject(const std::string& name);

    platform::ObjectRef<GameController> tracked_;
    bool waitingForNext_ = true;
    bool loadRequested_ = false;
    int32_t framesWaited_ = 0;
    bool done_ = false;
    // The ended match's result window has opened / its wait began at this game time.
    bool resultOpened_ = false;
    bool awaitingResult_ = false;
    std::chrono::steady_clock::time_point resultSince_;
    // The menu's taps for the next match are under way.
    bool menuTapping_ = false;
};

}  // namespace singleplayer
