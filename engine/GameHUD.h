#pragma once

#include <cstdint>
#include <vector>

#include "ui/KorviBehavior.h"

class GameController;

namespace platform {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace platform

// The head-up display of the game screen: fits the board to the screen width and shows the
// values of the current throw.
class GameHUD : public KorviBehavior {
public:
    platform::SceneObject* GameBoard = nullptr;
    platform::SceneObject* dice1 = nullptr;
    platform::SceneObject* dice2 = nullptr;
    platform::ui::Text* diceValue1 = nullptr;
    platform::ui::Text* diceValue2 = nullptr;
    GameController* gameController = nullptr;
    std::vector<platform::SceneObject*> Columns;
    int32_t layerMaskColumns = 0;
    int32_t layerMaskChips = 0;
    float distance = 5000.0f;

    void showDiceValues();
    // Reloads the game scene directly, without the scene loader.
    void restartScene();

protected:
    void OnStart() override;
};
