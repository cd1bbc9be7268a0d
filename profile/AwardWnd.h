#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/Routine.h"
#include "ui/WindowUIE.h"

namespace platform {
class Random;
}
class DataManager;

// What the chest gives; the names are also those of the award's two views.
enum class AwardType { Chip = 0, Avatar = 1 };

// The window of an opened chest. At its start it draws the award from the run's seeded source
// and grants it at once (closing the window early keeps it), then plays the reveal: the magic
// fades in, the key turns, the chest opens, the light, the shine, the award rising out of the
// chest, the rays, the sparks, and the get button sliding into place.
class AwardWnd : public WindowUIE {
public:
    AwardType awardType = AwardType::Chip;
    glm::vec2 getButtonPosition{0.0f, -546.0f};
    // The source of the draw; the run's seeded one when unset.
    platform::Random* random = nullptr;

    // Draws and grants the award; false, with the keys given back, when the table drawn from
    // has too few rows to draw from.
    bool DefineAward();
    // The award's appearance, 1.4 s into the reveal.
    void ShowAward();
    // Bound to the get button.
    void OnButtonGetPress() { Close(); }

    // The dictionary id drawn for a table of `count` rows: 1 to count, every row reachable;
    // none below two rows.
    static std::optional<std::int32_t> DrawId(std::int32_t count, platform::Random& random);

protected:
    void OnStart() override;

private:
    platform::Routine Reveal();
    platform::Routine Appearance();
    bool awarded_ = false;
};
