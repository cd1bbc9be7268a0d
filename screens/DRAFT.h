#pragma once

#include <cstdint>
#include <string>

#include "ui/KorviBehavior.h"

// The developer panel, shown only when the game runs with --dev: it reports where the game
// runs, and its buttons open every window, load scenes, raise a level event and add to the
// player's variables, so a screen can be reached without playing up to it.
class DRAFT : public KorviBehavior {
public:
    // Added by AddToVariable.
    std::int32_t increaseCurrencyStep = 10;

    // Creates the window template under "Canvas" and opens it; the dialog, task and result
    // windows take `mode` (the dialog's subject, the task window's mode, the result's winner).
    void OpenWindow(const std::string& templateName, std::int32_t mode = 0);
    void LoadScene(const std::string& sceneName);
    void RaiseLevelEvent(std::int32_t level);
    void TestMessage(const std::string& message);
    void AddToVariable(const std::string& variableName);

protected:
    void OnStart() override;
};
