/*
 * Replays a recorded match over the scene it was asked from. Open parks the record, the wanted
 * turn and the roots it hid in one static slot, then loads the replay scene; OnStart empties that
 * slot and builds a cursor from the record. Keys and the play timer move the cursor, and Show
 * redraws checkers, dice and texts from the cursor's current frame, so stepping back needs no
 * undoing. Back turns the hidden roots on again and unloads the scene.
 */
#include "matchscreen/ReplayScreen.h"

#include <string>
#include <utility>

#include "app/Localized.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/ObjectsMovement.h"
#include "engine/rules/Board.h"
#include "engine/rules/OwnedMatch.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace {

// The replay the next "Replay" scene shows, and the scene it hides; handed over by Open and
// taken by the scene's first frame. One world shows one replay at a time.
struct Pending {
    // Compared with the starting scene's own world, so a replay meant for another world is not
    // picked up.
    platform::World* world = nullptr;
    rules::MatchRecord record;
    // Empty means the replay opens at the start.
    std::optional<std::size_t> turn;
    std::vector<platform::ObjectRef<platform::SceneObject>> hidden;
};

std::optional<Pending>& PendingReplay() {
    static std::optional<Pending> pending;
    return pending;
}

// Replaces the first "{pips}" mark, 6 characters long: "You: {pips}" with 120 becomes "You: 120".
// A text without the mark comes back unchanged.
std::string WithPips(std::string text, int32_t pips) {
    if (auto at = text.find("{pips}"); at != std::string::npos)
        text.replace(at, 6, std::to_string(pips));
    return text;
}

// A label the scene did not set is skipped.
void SetText(platform::ui::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

bool ReplayScreen::Open(platform::World& world, rules::MatchRecord record,
                        std::optional<std::size_t> turn) {
    if (!world.HasScene(kSceneName)) {
        platform::log::Line("No scene \"", kSceneName, "\": no replay");
        return false;
    }
    // A second replay is refused before anything is hidden or the slot is touched.
    if (world.FindScene(kSceneName)) return false;
    Pending pending{&world, std::move(record), turn, {}};
    // The scene under it stays loaded, as it stood, and out of sight and reach.
    if (platform::Scene* under = world.ActiveScene(); under && !under->persistent()) {
        for (const auto& root : under->Roots()) {
            // Roots that are already off stay out of the list, so Back does not turn on something
            // that was off before.
            if (!root->activeSelf()) continue;
            pending.hidden.emplace_back(root.get());
            root->SetActive(false);
        }
    }
    // The slot must be filled before the load, because OnStart takes its record from there.
    PendingReplay() = std::move(pending);
    world.LoadScene(kSceneName, platform::LoadMode::OnTop);
    return true;
}

// With no pending replay for this world, it goes on with a default record and nothing to restore.
void ReplayScreen::OnStart() {
    std::optional<Pending>& pending = PendingReplay();
    rules::MatchRecord record;
    std::optional<std::size_t> turn;
    if (pending && pending->world == &world()) {
        record = std::move(pending->record);
        turn = pending->turn;
        hidden_ = std::move(pending->hidden);
    }
    // Emptied whether or not it matched, so an old record cannot turn up in a later replay.
    pending.reset();
    gameType_ = record.gameType;
    cursor_ = std::make_unique<rules::ReplayCursor>(record);
    if (!cursor_->error().empty())
        platform::log::Line("Replay: the record stops replaying at ", cursor_->error());
    if (turn) cursor_->SeekTurn(*turn);
    Show();
}

// The keys are tested one after another, not as alternatives, so several pressed in one frame act
// in this order.
void ReplayScreen::OnUpdate() {
    if (!cursor_ || leaving_) return;
    platform::Input& in = world().input();
    // Shift pressed and let go within one frame (a quick tap, a key sent by a tool) still
    // counts for the arrow pressed with it.
    const bool shift = in.ShiftHeld() || in.KeyPressedThisFrame(platform::keys::LeftShift) ||
                       in.KeyPressedThisFrame(platform::keys::RightShift);
    if (in.KeyPressedThisFrame(platform::keys::Right)) shift ? NextTurn() : Next();
    if (in.KeyPressedThisFrame(platform::keys::Left)) shift ? PreviousTurn() : Previous();
    if (in.KeyPressedThisFrame(platform::keys::Home)) Home();
    if (in.KeyPressedThisFrame(platform::keys::End)) End();
    if (in.KeyPressedThisFrame(platform::keys::Space)) TogglePlay();
    if (in.KeyPressedThisFrame(platform::keys::Escape)) {
        // Returning here keeps the play timer from moving the cursor once the screen is being
        // left.
        Back();
        return;
    }
    if (playing_ && world().time().time >= nextStopAt_) {
        // The next stop is timed from now, not from the missed moment, so a slow frame gives one
        // step and no burst: due at 10.9 but reached at 12.0, with an interval of 0.9, the next
        // comes at 12.9.
        nextStopAt_ = world().time().time + playInterval;
        if (cursor_->Next()) Show();
        // Checked even if Next did not move, which ends playing when a key press has already
        // brought the cursor to the end.
        if (cursor_->atEnd()) Stopped();
    }
}

// Stepping forward leaves playing on and its timer unchanged; the backward steps, Home and End
// stop it.
void ReplayScreen::Next() {
    if (cursor_ && cursor_->Next()) Show();
}

void ReplayScreen::Previous() {
    // Playing stops first, or the timer would carry the cursor forward again.
    Stopped();
    if (cursor_ && cursor_->Previous()) Show();
}

void ReplayScreen::NextTurn() {
    if (cursor_ && cursor_->NextTurn()) Show();
}

void ReplayScreen::PreviousTurn() {
    Stopped();
    if (cursor_ && cursor_->PreviousTurn()) Show();
}

void ReplayScreen::Home() {
    Stopped();
    if (!cursor_) return;
    cursor_->Home();
    Show();
}

void ReplayScreen::End() {
    Stopped();
    if (!cursor_) return;
    cursor_->End();
    Show();
}

void ReplayScreen::TogglePlay() {
    if (!cursor_) return;
    if (playing_) {
        Stopped();
        return;
    }
    // Played from the end, it starts again.
    if (cursor_->atEnd()) {
        cursor_->Home();
        Show();
    }
    playing_ = true;
    // The current stop stays up for a whole interval before the first step.
    nextStopAt_ = world().time().time + playInterval;
    SetText(playText, Localized("replay_pause", "Pause"));
}

// Also called when nothing is playing; it then just writes the label again.
void ReplayScreen::Stopped() {
    playing_ = false;
    SetText(playText, Localized("replay_play", "Play"));
}

void ReplayScreen::Back() {
    if (leaving_) return;
    // The unload is asynchronous, so updates and further calls may still come; the flag makes them
    // do nothing.
    leaving_ = true;
    for (auto& root : hidden_) {
        // A root destroyed in the meantime leaves an empty reference and is skipped.
        if (platform::SceneObject* o = root.Get()) o->SetActive(true);
    }
    hidden_.clear();
    world().UnloadSceneAsync(kSceneName);
}

void ReplayScreen::Show() {
    if (!cursor_) return;
    const rules::ReplayFrame& f = cursor_->frame();
    PlaceCheckers(f);
    PlaceDice(f);
    const std::string dice = std::to_string(f.die1) + "-" + std::to_string(f.die2);
    SetText(throwText, f.start ? Localized("replay_start", "Start position")
                               : Filled(Localized("replay_throw", "Throw: @@"), {dice}));
    SetText(moverText, f.player == 1 ? Localized("replay_your_move", "Your move")
                                     : Localized("replay_computer_move", "The computer's move"));
    std::string moves = f.moves;
    // A throw with no moves yet is blank if the next frame continues the same turn; "No move"
    // appears only when no such frame follows.
    if (!f.start && moves.empty()) {
        const auto& turns = cursor_->frames();
        const bool more = cursor_->index() + 1 < turns.size() &&
                          turns[cursor_->index() + 1].turn == f.turn &&
                          !turns[cursor_->index() + 1].start;
        moves = more ? "" : Localized("replay_no_move", "No move");
    }
    SetText(moveText, moves);
    SetText(pipsText[0], WithPips(Localized("pips_you", "You: {pips}"), f.pips[0]));
    SetText(pipsText[1], WithPips(Localized("pips_computer", "Computer: {pips}"), f.pips[1]));
    SetText(positionText, rules::positionText(f.position));
    // Each turn is counted by its frames with no move made, leaving out the start. Turns are
    // numbered from 0, so turn 4 with 31 such frames reads "Turn 5 of 31"; the start reads 0.
    std::size_t turns = 0;
    for (const rules::ReplayFrame& g : cursor_->frames())
        if (!g.start && g.movesMade == 0) ++turns;
    SetText(stepText, Filled(Localized("replay_turn", "Turn @@ of @@"),
                             {std::to_string(f.start ? 0 : f.turn + 1), std::to_string(turns)}));
}

// Sets the position up in a scratch match, then deals the scene's checkers out to it by side, in
// list order. A scene checker therefore stands for any checker of its side and may change points
// between frames.
void ReplayScreen::PlaceCheckers(const rules::ReplayFrame& frame) {
    rules::OwnedMatch m(gameType_);
    rules::setUp(frame.position, m);
    std::array<std::size_t, 2> used{};
    std::array<int32_t, 2> off{};
    // Counts the checkers already laid on each point, so the first gets height index 0 and the
    // third gets 2.
    std::vector<std::size_t> onPoint(rules::kPositions, 0);
    for (const ChipData& chip : m.chips) {
        const std::size_t side = chip.color == 1 ? 0 : 1;
        // Checkers beyond those the scene has for this side are not drawn.
        if (used[side] >= chips[side].size()) continue;
        ChipController* scene = chips[side][used[side]++];
        if (!scene) continue;
        platform::SceneObject& o = scene->object();
        if (auto* movement = o.GetComponent<ObjectsMovement>()) movement->isMoving = false;
        if (chip.in_game) {
            const int32_t column = rules::physicalColumn(chip.chipPosition);
            const platform::SceneObject* columnObject =
                static_cast<std::size_t>(column) < columns.size()
                    ? columns[static_cast<std::size_t>(column)]
                    : nullptr;
            o.transform.localRotation = boardplaces::FlatOnBoard();
            o.SetPosition(boardplaces::OnStack(
                columnObject, chip.chipPosition,
                onPoint[static_cast<std::size_t>(chip.chipPosition)]++, stack));
        } else {
            // Borne off, into the tray the match bears that side off into.
            const platform::SceneObject* tray =
                side == 0 ? trays[1] : (gameType_ == 2 ? trays[2] : trays[3]);
            o.transform.localRotation = boardplaces::StandingInTray();
            o.SetPosition(boardplaces::InTray(tray, side == 0, off[side]++));
        }
        o.SetActive(true);
    }
    // Checkers the position has no place for (none in a position play reaches) stay out of sight.
    for (std::size_t side = 0; side < 2; ++side)
        for (std::size_t i = used[side]; i < chips[side].size(); ++i)
            if (chips[side][i]) chips[side][i]->object().SetActive(false);
}

void ReplayScreen::PlaceDice(const rules::ReplayFrame& frame) {
    const int32_t values[2] = {frame.die1, frame.die2};
    for (std::size_t i = 0; i < 2; ++i) {
        platform::SceneObject* die = dice[i];
        if (!die) continue;
        // The start has no throw, and a value outside 1 to 6 has no face to show; the die is
        // hidden in both cases.
        const bool shown = !frame.start && values[i] >= 1 && values[i] <= 6;
        die->SetActive(shown);
        if (!shown) continue;
        // Laid showing the throw: the replay shows what was thrown, it throws nothing.
        if (auto* controller = die->GetComponent<DiceController>()) {
            controller->SetSimulated(false);
            controller->ResetLook();
            controller->loadedValue = values[i];
        }
        if (auto* movement = die->GetComponent<ObjectsMovement>()) movement->isMoving = false;
        // Local coordinates, since the resting places are given relative to the dice's holder.
        die->transform.localPosition = diceAt[i];
        die->transform.localRotation = boardplaces::DieShowing(values[i]);
    }
}
