#pragma once

#include <vector>

#include "engine/DiceTally.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class GameController;

// Counts every throw of both sides of the match into the player's store ("dice_stats"),
// written when a round ends, when the match ends and when the scene is left, so a throw costs
// no write of its own.
class DiceRecord : public KorviBehavior {
public:
    platform::ObjectRef<GameController> gameController;
    static constexpr const char* kVariable = "dice_stats";

    // The tally stored in the player's store (none or an unreadable one counts from zero).
    static DiceTally Stored();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Flush();
    DiceTally pending_;
    std::vector<platform::Subscription> subscriptions_;
};
