#include "content/game/Autoplay.h"

#include <chrono>
#include <cstdio>

#include "app/G.h"
#include "app/Global.h"
#include "app/Variables.h"
#include "content/game/SinglePlayerScene.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/MatchRecorder.h"
#include "engine/TrainedOpponent.h"
#include "engine/rules/MoveJudge.h"
#include "engine/rules/StrongPlayer.h"
#include "matchscreen/GameOverWndUIE.h"
#include "matchscreen/MatchWindows.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace singleplayer {

using platform::SceneObject;

namespace {
constexpr const char* kMenuScene = "MainMenu";

GameOverWndUIE* ResultWindow(const GameController* gc) {
    MatchWindows* windows = MatchWindows::Of(gc);
    return windows ? windows->resultWindow() : nullptr;
}

// One decimal, with a point whatever the locale.
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    for (char& c : s) {
        if (c == ',') c = '.';
    }
    return s;
}
}  // namespace

std::string MatchJson(const MatchRecord& r) {
    return "{\"match\":" + std::to_string(r.match) +
           ",\"game_type\":" + std::to_string(r.game_type) +
           ",\"winner\":" + std::to_string(r.winner) + ",\"rounds\":" + std::to_string(r.rounds) +
           ",\"game_time\":" + std::to_string(r.game_time) +
           ",\"dice_drops\":" + std::to_string(r.dice_drops) + ",\"opponent\":\"" + r.opponent +
           "\"" +
           (r.errorRate ? ",\"error_rate\":[" + Decimal((*r.errorRate)[0]) + "," +
                              Decimal((*r.errorRate)[1]) + "]"
                        : std::string()) +
           "}";
}

std::string SummaryJson(int32_t matches, int32_t won, int32_t lost) {
    return "{\"matches\":" + std::to_string(matches) + ",\"won\":" + std::to_string(won) +
           ",\"lost\":" + std::to_string(lost) + "}";
}

// The column's screen point is worked out at the moment of the tap. Setting wait_ makes OnUpdate
// skip the next settleFrames updates: with 2, the third one looks at the effect.
void ScriptedPlayer::Tap(int32_t position) {
    world().input().InjectTap(ScreenPointOf(world(), position));
    ++taps;
    wait_ = settleFrames;
}

// Keeps the found controller between frames and searches again once it is gone or being destroyed,
// as when a new match replaces the scene. Can return null while no match is loaded.
GameController* ScriptedPlayer::Controller() {
    GameController* gc = controller_.Get();
    if (!gc || gc->IsDestroying()) {
        gc = FindController(world());
        controller_ = gc;
    }
    return gc;
}

void ScriptedPlayer::OnUpdate() {
    GameController* gc = Controller();
    if (!gc) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (pending_) {
        const ChipController* lifted = gc->selectedChip();
        if (lifted && &gc->record(*lifted) == expectedChip_) {
            // A bear-off goes through the bear-off column itself (for player 1 the far half of
            // column 12), which no interface element covers.
            Tap(pending_->to);
        } else {
            ++failedTaps;
            platform::log::Line("Scripted player: the tap on ", pending_->from,
                                " did not lift the planned checker");
        }
        pending_.reset();
        return;
    }
    if (gc->gameOverShowed() || gc->match().currentPlayer != 1 || gc->boardLocked()) return;
    if (gc->selectedChip()) {
        // Lifted but not moved (a tap that missed): put it down by tapping its point again.
        if (++liftedFrames_ > 30) {
            liftedFrames_ = 0;
            ++failedTaps;
            Tap(gc->record(*gc->selectedChip()).chipPosition);
        }
        return;
    }
    liftedFrames_ = 0;
    if (!gc->takeAvailable()) {
        // Without automatic throwing the player throws with the roll control.
        if (gc->isDropAvailable() && !gc->autoDropDice()) {
            world().input().InjectKeyDown(platform::keys::Space);
            world().input().InjectKeyUp(platform::keys::Space);
            wait_ = settleFrames;
        }
        return;
    }
    platform::Random& rng = random ? *random : platform::RunRandom();
    const std::optional<rules::PlannedMove> plan = Choose(gc->match(), rng);
    if (!plan) return;
    expectedChip_ = rules::topChip(gc->match(), plan->from);
    pending_ = plan;
    Tap(plan->from);
}

std::optional<rules::PlannedMove> ScriptedPlayer::Choose(const rules::MatchState& s,
                                                         platform::Random& rng) {
    if (policy == "greedy") return rules::chooseGreedyMove(s, rng);
    const std::optional<rules::OpponentKind> level = rules::opponentFromName(policy);
    if (policy == "strong" || !level || *level == rules::OpponentKind::Standard)
        return rules::chooseStrongMove(s, rng);
    const int32_t number = rules::opponentLevel(*level);
    if (!trained_ || trained_->levelNumber() != number || trainedType_ != s.gameTypeID) {
        trained_.reset();
        if (auto evaluator = ShippedEvaluator(s.gameTypeID))
            trained_ = std::make_shared<eval::TrainedPlayer>(std::move(evaluator), number);
        trainedType_ = s.gameTypeID;
    }
    // Without its weights a level is the hand-written search, as for the computer's side.
    return trained_ ? trained_->Next(s, rng) : rules::chooseStrongMove(s, rng);
}

// Matches count from 1, so without a fixed type 1, 2, 3 give types 1, 2, 1.
int32_t AutoplayDirector::TypeOfMatch(int32_t match) const {
    if (gameType) return *gameType;
    return match % 2 == 1 ? 1 : 2;
}

// Does nothing until the global variables exist; OnUpdate repeats the call while it waits for a
// match, so the type still gets set.
void AutoplayDirector::SetGameType(int32_t match) {
    if (G::O && G::O->Variables) G::O->Variables->CurrentGameType = TypeOfMatch(match);
}

void AutoplayDirector::OnStart() {
    if (matches <= 0) {
        Finish(true);
        return;
    }
    if (loadFirstMatch) StartMatch();
}

// The type is set before the scene loads. Clearing tracked_ lets the next controller count as new,
// and loadRequested_ stops OnUpdate's fallback from loading a second time.
void AutoplayDirector::StartMatch() {
    SetGameType(finished + 1);
    tracked_.Reset();
    waitingForNext_ = true;
    loadRequested_ = true;
    world().LoadScene(kSceneName);
}

void AutoplayDirector::Finish(bool ok) {
    // The first call decides the outcome. done_ is set before the callback, so a call made from
    // inside it cannot report twice.
    if (done_) return;
    done_ = true;
    failed = !ok;
    if (onFinished) onFinished(won, lost, ok);
}

void AutoplayDirector::GoOnFromResult() {
    if (finished >= matches) {
        Finish(true);
        return;
    }
    GameController* ended = tracked_.Get();
    if (ResultWindow(ended)) {
        // The frame has slid into its place 0.4 s after the window opened.
        CallAfter(0.5, [this] { PressNewMatch(); });
    } else {
        StartMatch();
    }
}

// Taps the centre of the named object's rectangle. True means that the tap was injected, not that
// anything reacted to it.
bool AutoplayDirector::TapObject(const std::string& name) {
    SceneObject* button = world().Find(name);
    auto* rect = button ? button->GetComponent<platform::ui::RectTransform>() : nullptr;
    if (!rect) return false;
    const platform::ui::Rect r = rect->rect();
    const glm::vec3 centre =
        button->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    // Taps count y from the top, the canvas from the bottom: on a 720-high screen a centre at y =
    // 100 becomes 620.
    const glm::vec2 point{centre.x, static_cast<float>(world().screenHeight) - centre.y};
    platform::log::Line("Autoplay: ", name, " at ", point.x, ", ", point.y);
    world().input().InjectTap(point);
    return true;
}

void AutoplayDirector::PressNewMatch() {
    SetGameType(finished + 1);
    waitingForNext_ = true;
    // Through the menu the result window's exit leads there; otherwise its new match reads the
    // next type when the scene starts.
    if (!TapObject(ThroughMenu() ? "LeftButton" : "RightButton")) {
        StartMatch();
        return;
    }
    // If the tap did not start a match, the director starts it itself.
    loadRequested_ = false;
    framesWaited_ = 0;
}

bool AutoplayDirector::ThroughMenu() const {
    return world().HasScene(kMenuScene);
}

void AutoplayDirector::StartFromMenu() {
    menuTapping_ = true;
    // A level won in the last match is announced first; its window covers the menu.
    if (SceneObject* level = world().Find("NewLevelWndUIE"); level && !level->IsDestroying()) {
        TapObject("OkButton");
        CallAfter(menuTapGap * 2.0, [this] { menuTapping_ = false; });
        return;
    }
    const int32_t type = TypeOfMatch(finished + 1);
    TapObject("PlayButton");
    CallAfter(menuTapGap, [this, type] {
        TapObject(type == 1 ? "ClassicButton" : "LongButton");
        // A saved game of the type asks first; the scripted player goes on with it.
        CallAfter(menuTapGap * 1.5, [this] {
            SceneObject* dialog = world().Find("DialogGameWindowUIE");
            if (!dialog || dialog->IsDestroying() || !TapObject("MainButton")) {
                menuTapping_ = false;
                return;
            }
            // Not a new round of taps before this one is taken: a tap of the play button in
            // the same frame would move the pointer off the dialog's button before its press.
            CallAfter(menuTapGap * 2.0, [this] { menuTapping_ = false; });
        });
    });
}

void AutoplayDirector::OnUpdate() {
    if (done_) return;
    GameController* gc = tracked_.Get();
    if (waitingForNext_) {
        SetGameType(finished + 1);
        gc = FindController(world());
        // Once the loading screen is gone and the menu is laid out.
        SceneObject* play = world().Find("PlayButton");
        auto* playRect = play ? play->GetComponent<platform::ui::RectTransform>() : nullptr;
        if (!gc && ThroughMenu() && !menuTapping_ && world().ActiveSceneName() == kMenuScene &&
            !world().Find("LoadingCanvas") && playRect && playRect->rect().width > 0.0f) {
            StartFromMenu();
        }
        // No match, or still the ended one after the new-match tap: start it here.
        const bool ended = gc && gc == tracked_.Get();
        const int32_t patience = (ended || ThroughMenu() ? 10 : 1) * startWait;
        if ((!gc || ended) && !loadRequested_ && ++framesWaited_ > patience) {
            if (ended) platform::log::Line("Autoplay: the new-match tap started no match");
            StartMatch();
        }
    }
    // The ended match's controller lives until its scene is replaced at the end of the frame.
    if (gc && gc != tracked_.Get() && !gc->IsDestroying() && !gc->gameOverShowed()) {
        tracked_ = gc;
        waitingForNext_ = false;
        loadRequested_ = false;
        // Told once the match's records are written: a line printed says they are there.
        gc->matchWritten.Add([this, gc](const MatchOutcome& outcome) {
            const int32_t winner = outcome.winner;
            MatchRecord record;
            record.match = finished + 1;
            record.game_type = outcome.results.game_type;
            record.winner = winner;
            record.rounds = gc->match().roundNumber;
            record.game_time = outcome.results.game_time;
            record.dice_drops = outcome.results.game_dices;
            record.opponent = rules::opponentName(outcome.opponent);
            if (analyse && gc->recorder()) {
                const auto judge = BestJudge(record.game_type);
                const rules::MatchAnalysis a =
                    rules::analyseMatch(gc->recorder()->record(), *judge, 3);
                record.errorRate = a.errorRate;
            }
            ++finished;
            if (winner == 1) {
                ++won;
            } else {
                ++lost;
            }
            if (onMatch) onMatch(record);
            GameOverWndUIE* window = ResultWindow(gc);
            if (!window) {
                CallAfter(pause, [this] { GoOnFromResult(); });
                return;
            }
            awaitingResult_ = true;
            resultOpened_ = false;
            // The server answers in real time, however fast the game's clock runs.
            resultSince_ = std::chrono::steady_clock::now();
            window->AddOpenListener([this](WindowUIE*) { resultOpened_ = true; });
        });
    }
    if (awaitingResult_) {
        GameController* ended = tracked_.Get();
        GameOverWndUIE* window = ResultWindow(ended);
        const bool shown = window && resultOpened_ && window->bestResultsAnswered();
        const std::chrono::duration<double> waited =
            std::chrono::steady_clock::now() - resultSince_;
        if (shown || waited.count() > resultsWait) {
            awaitingResult_ = false;
            if (!shown)
                platform::log::Line("Autoplay: the result window did not show the best results");
            if (finished >= matches) {
                CallAfter(lastWindowShown, [this] { Finish(true); });
            } else {
                GoOnFromResult();
            }
        }
        return;
    }
    if (GameController* current = tracked_.Get();
        current && !current->gameOverShowed() && current->match().roundNumber > maxRounds) {
        platform::log::Line("Autoplay: match ", finished + 1, " has not ended after ", maxRounds,
                            " rounds; giving up");
        Finish(false);
    }
}

}  // namespace singleplayer
