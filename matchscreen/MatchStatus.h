#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MatchEvents.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class GameController;

namespace platform::ui {
class Text;
}

// What the game screen tells the player in words and numbers: whose turn it is and what the
// match waits for (with a passing note for the opening's result, a turn without a move, a
// checker that may not move now or a tap that did nothing, and why), the dice of the throw being
// played with the used ones dimmed, and both sides' pip counts. It follows the match's events and
// reads its state; it never changes either.
class MatchStatus : public KorviBehavior {
public:
    platform::ObjectRef<GameController> gameController;
    platform::ui::Text* statusLabel = nullptr;
    platform::ui::Text* diceLabel = nullptr;
    platform::ui::Text* playerPips = nullptr;
    platform::ui::Text* computerPips = nullptr;
    // Seconds a note stays before the line of the phase comes back.
    double noteSeconds = 3.0;

    const std::string& statusText() const { return status_; }
    // A line that stays `seconds` over the phase's own, or until the next move.
    void ShowNote(const std::string& text, double seconds);
    const std::string& diceText() const { return dice_; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnPhase(MatchPhase phase);
    void OnDice(const DiceRead& read);
    void OnMove(const MoveMade& move);
    void OnTurnPassed(int32_t player);
    void OnTapped(const CheckerTapped& tap);
    void Note(const std::string& text);
    void ShowLine();
    void ShowDice();
    void ShowPips();
    std::string PhaseLine() const;

    MatchPhase phase_ = MatchPhase::OpeningRoll;
    int32_t readPlayer_ = 0;
    bool movedSinceRead_ = false;
    bool ended_ = false;
    bool resumeTold_ = false;
    int32_t winner_ = 0;
    std::string note_;
    double noteUntil_ = 0.0;
    std::string status_;
    std::string dice_;
    std::vector<platform::Subscription> subscriptions_;
};
