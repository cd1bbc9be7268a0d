#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/rules/MoveJudge.h"
#include "matchscreen/ScreenLookups.h"
#include "platform/core/Component.h"

class GameController;
class MatchStatus;

namespace platform {
class SceneObject;
namespace ui {
class RectTransform;
}
}  // namespace platform

namespace singleplayer {

// The best play of the player's throw, on request only (the H key and the hint control): the
// points it moves from and to light up in a colour no other marker uses, and the status line
// writes it in notation. It goes away with the next move or the next turn.
class Hint : public platform::Component {
public:
    GameController* controller = nullptr;
    MatchStatus* status = nullptr;
    // One marker per point a play can touch (four moves, from and to).
    std::vector<platform::ui::RectTransform*> markers;
    // The hint control, shown while the player has dice to play.
    platform::SceneObject* button = nullptr;
    // Asks the judge and shows its best play; false (and nothing shown) unless the player is to
    // move with dice left.
    bool Show();
    bool shown() const { return !lit_.empty(); }
    // The play shown, as the judge ranked it first.
    const rules::RankedPlay& play() const { return play_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Clear();

    // The best level's judge of the match's type, made at the first hint.
    std::unique_ptr<rules::MoveJudge> judge_;
    rules::RankedPlay play_;
    // Board positions lit, each with the stack height its marker stands over.
    std::vector<std::pair<int32_t, std::size_t>> lit_;
    bool subscribed_ = false;
    ScreenLookups lookups_;
};

}  // namespace singleplayer
