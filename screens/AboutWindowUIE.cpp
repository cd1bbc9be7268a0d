/*
 * Plays the entrance of the credits and passes the links to the device. OnOpen starts its fades
 * and scalings together after a short delay. The three button handlers read their link from the
 * settings, do nothing while the global object or the settings are absent, and share OpenLink for
 * the rest.
 */
#include "screens/AboutWindowUIE.h"

#include <cstddef>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "ui/Transition.h"

namespace {

// Gives null for a null parent or an index past the last child, so a section with fewer entries
// than expected is skipped instead of read out of range.
platform::SceneObject* NthChild(platform::SceneObject* parent, std::size_t index) {
    return parent && index < parent->ChildCount() ? parent->Child(index) : nullptr;
}

}  // namespace

void AboutWindowUIE::OnOpen() {
    PerformWithDelay(0.05f, [this] {
        const KorviChildren& map = children();
        // The stagger comes from the durations, not from start times: the fades take 0.15, 0.25
        // and 0.35 seconds and the matching scalings 0.25, 0.35 and 0.45, so each section settles
        // 0.1 seconds after the one before.
        StartRoutine(Transition::FadeIn(map.at("Coders")->canvasGroup(), 0.15f));
        platform::SceneObject* coders = &map.at("CodersSection")->object();
        for (std::size_t i = 0; i < 3; ++i) {
            if (platform::SceneObject* child = NthChild(coders, i))
                StartRoutine(Transition::Scale(child, 1.0f, 0.25f));
        }
        StartRoutine(Transition::FadeIn(map.at("Dizaineris")->canvasGroup(), 0.25f));
        if (platform::SceneObject* first = NthChild(&map.at("DesignSection")->object(), 0))
            StartRoutine(Transition::Scale(first, 1.0f, 0.35f));
        KorviObject* chef = map.at("ChefPerson");
        StartRoutine(Transition::FadeIn(chef->canvasGroup(), 0.35f));
        StartRoutine(Transition::Scale(&chef->object(), 1.0f, 0.45f));
    });
}

void AboutWindowUIE::OpenLink(const char* what, const std::string& url) {
    // Without a device service the link is only logged, and the button has no other effect.
    auto* device = world().GetService<platform::device::Device>();
    if (!device) {
        platform::log::Line("About: no desktop to open the ", what, " link ", url);
        return;
    }
    device->OpenURL(url);
}

void AboutWindowUIE::OnSiteButtonPress() {
    if (G::O && G::O->Settings) OpenLink("web site", G::O->Settings->siteLink);
}

void AboutWindowUIE::OnMailButtonPress() {
    if (G::O && G::O->Settings) OpenLink("e-mail", G::O->Settings->mailLink);
}

void AboutWindowUIE::OnPolicyButtonPress() {
    if (G::O && G::O->Settings) OpenLink("privacy policy", G::O->Settings->policyLink);
}
