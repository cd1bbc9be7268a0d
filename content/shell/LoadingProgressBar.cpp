/*
 * Turns the scene loader's progress into the fill's width, keeping one listener from creation to
 * destruction because its callback captures this.
 */
#include "content/shell/LoadingProgressBar.h"

#include <algorithm>

#include "app/Global.h"
#include "app/SceneLoader.h"
#include "platform/ui/RectTransform.h"

void LoadingProgressBar::OnCreate() {
    SetProgress(0.0f);
    if (G::O && G::O->SceneLoader) {
        listener_ = G::O->SceneLoader->ProgressListeners.Add(
            [this](const std::string&, float progress) { SetProgress(progress); });
    }
}

void LoadingProgressBar::OnDestroy() {
    if (listener_ && G::O && G::O->SceneLoader) {
        G::O->SceneLoader->ProgressListeners.Remove(listener_);
    }
    listener_ = 0;
}

void LoadingProgressBar::SetProgress(float progress) {
    if (auto* rect = fill.Get()) {
        // Anchors are fractions of the bar: 0.25 fills its left quarter, and values outside 0 to 1
        // are clamped.
        rect->SetAnchors({0.0f, 0.0f}, {std::clamp(progress, 0.0f, 1.0f), 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
    }
}
