#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform::ui {
class RectTransform;
}

// Fills the loading scene's bar as the scene loader reports the background load's progress.
class LoadingProgressBar : public platform::Component {
public:
    // The bar's fill; its right anchor moves from 0 to 1 with the progress.
    platform::ObjectRef<platform::ui::RectTransform> fill;

    void SetProgress(float progress);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    platform::ListenerId listener_ = 0;
};
