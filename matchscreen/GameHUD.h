#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "profile/SaveNotice.h"
#include "ui/KorviBehavior.h"

class GameController;
struct DiceRead;

namespace platform {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace platform

// The head-up display of the game screen: fits the board to the screen width, shows the values
// of every throw as the match reads them, and tells the player once when the player's store
// cannot save progress.
class GameHUD : public KorviBehavior {
public:
    platform::SceneObject* GameBoard = nullptr;
    platform::ui::Text* diceValue1 = nullptr;
    platform::ui::Text* diceValue2 = nullptr;
    // Hidden until the store reports writes it could not save.
    platform::ui::Text* saveNotice = nullptr;
    platform::ObjectRef<GameController> gameController;

    void showDiceValues(const DiceRead& dice);
    // Reloads the game scene directly, without the scene loader.
    void restartScene();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    platform::Subscription diceListener_;
    SaveNotice saveNotice_;
};
