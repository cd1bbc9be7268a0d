#pragma once

#include "platform/core/Event.h"
#include "ui/KorviBehavior.h"

class GameController;
struct DiceRead;

namespace platform {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace platform

// The head-up display of the game screen: fits the board to the screen width and shows the
// values of every throw as the match reads them.
class GameHUD : public KorviBehavior {
public:
    platform::SceneObject* GameBoard = nullptr;
    platform::ui::Text* diceValue1 = nullptr;
    platform::ui::Text* diceValue2 = nullptr;
    GameController* gameController = nullptr;

    void showDiceValues(const DiceRead& dice);
    // Reloads the game scene directly, without the scene loader.
    void restartScene();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::ListenerId diceListener_ = 0;
};
