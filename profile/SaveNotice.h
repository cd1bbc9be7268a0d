#pragma once

#include <string>

class DataManager;

namespace platform::ui {
class Text;
}

// Tells the player on a label, once per run and for a few seconds, that the player's store
// cannot save progress, with the store's reason. Any screen that stays on for a while owns one
// and updates it every frame; the first one to see the failure tells it.
class SaveNotice {
public:
    // Long enough to be read, short enough not to stay over the screen.
    static constexpr double kSeconds = 8.0;

    // Shows `label` when the store first reports writes it could not save, hides it kSeconds
    // later; `now` is unscaled time, so a paused or sped-up game shows it as long.
    void Update(platform::ui::Text& label, DataManager& metrics, double now);
    // The note in the interface language, with SQLite's reason in it as SQLite gives it.
    static std::string Text(const std::string& reason);
    // The note for a store that keeps nothing of the run, with the store's reason.
    static std::string NotSavingText(const std::string& reason);
    // The note, once, that a damaged profile was salvaged: what was kept, and where the damaged
    // copy lies.
    static std::string SalvagedText(const std::string& kept, const std::string& aside);

private:
    double hiddenAt_ = 0.0;
    bool notSavingTold_ = false;
};
