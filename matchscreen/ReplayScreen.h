#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/BoardPlaces.h"
#include "engine/rules/MatchRecord.h"
#include "engine/rules/ReplayCursor.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class ChipController;

namespace platform {
class SceneObject;
class World;
namespace ui {
class Text;
}
}  // namespace platform

// The scene "Replay": a kept match shown on the game's board, a stop at a time. ← and → step a
// move, Shift with them a turn, Home and End go to the start and the end, Space plays and
// pauses, Esc goes back. It shows the throw, both sides' pips, whose move it is, the turn's
// moves in notation and the position text.
//
// It opens over the scene it is asked from, which is hidden and held as it stood (the past
// matches list on its page, the result window of a match just played) and comes back as it was.
class ReplayScreen : public KorviBehavior {
public:
    static constexpr const char* kSceneName = "Replay";

    // Opens the replay of `record` over the active scene, at the throw of `turn` or at the
    // start; false, with a log line, when the world has no replay scene.
    static bool Open(platform::World& world, rules::MatchRecord record,
                     std::optional<std::size_t> turn = std::nullopt);

    // --- set by the scene ---
    // The board's trays as the game's board has them, its columns 1...13 by number (0 unused),
    // the 15 checkers of each side ([0] the player's) and the two dice.
    std::array<platform::SceneObject*, 4> trays{};
    std::vector<platform::SceneObject*> columns;
    std::array<std::vector<ChipController*>, 2> chips;
    std::array<platform::SceneObject*, 2> dice{};
    // Where the dice of a throw lie, in their holder.
    std::array<glm::vec3, 2> diceAt{};
    boardplaces::StackMeasures stack;
    platform::ui::Text* throwText = nullptr;
    platform::ui::Text* moverText = nullptr;
    platform::ui::Text* moveText = nullptr;
    std::array<platform::ui::Text*, 2> pipsText{};
    platform::ui::Text* positionText = nullptr;
    platform::ui::Text* stepText = nullptr;
    platform::ui::Text* playText = nullptr;
    // Seconds between stops while it plays.
    double playInterval = 0.9;

    // What the keys and the buttons ask.
    void Next();
    void Previous();
    void NextTurn();
    void PreviousTurn();
    void Home();
    void End();
    void TogglePlay();
    // Back to where it was opened from.
    void Back();

    // Null until the scene has started with a record.
    const rules::ReplayCursor* cursor() const { return cursor_.get(); }
    bool playing() const { return playing_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Show();
    void PlaceCheckers(const rules::ReplayFrame& frame);
    void PlaceDice(const rules::ReplayFrame& frame);
    void Stopped();

    std::unique_ptr<rules::ReplayCursor> cursor_;
    int32_t gameType_ = 1;
    bool playing_ = false;
    double nextStopAt_ = 0.0;
    bool leaving_ = false;
    // The roots of the scene it was opened over, hidden while it is up.
    std::vector<platform::ObjectRef<platform::SceneObject>> hidden_;
};
