/*
 * Fills the credits window at start, plays its entrance when it opens and passes link presses to
 * the desktop. OnStart hides the button of each empty link, and OpenLink still refuses an empty
 * address. The three press handlers differ only in the settings field they read and the word used
 * for the log; all of them end in OpenLink, which falls back to a notice in the window.
 */
#include "screens/AboutWindowUIE.h"

#include <cstddef>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"
#include "ui/Transition.h"

namespace {

// A null parent or an index past the last child gives null, so the entrance simply skips children
// that the template does not have.
platform::SceneObject* NthChild(platform::SceneObject* parent, std::size_t index) {
    return parent && index < parent->ChildCount() ? parent->Child(index) : nullptr;
}

void SetText(KorviObject* label, const std::string& text) {
    if (label && label->textMesh()) label->textMesh()->text = text;
}

}  // namespace

void AboutWindowUIE::OnStart() {
    Initialize();
    const KorviChildren& map = children();
    const auto* device = world().GetService<platform::device::Device>();
    // The version is appended only when the device reports one, so the line never carries an empty
    // gap between the name and the licence.
    std::string info = Localized("game_title", "Backgammon");
    if (device && !device->applicationVersion.empty()) info += " " + device->applicationVersion;
    info += "  ·  " + Localized("about_license", "License") + ": MIT (Expat)";
    if (map.ContainsKey("GameInfo")) SetText(map.at("GameInfo"), info);
    // Without settings every link below becomes an empty string, which hides all three buttons.
    const Settings* settings = G::O ? G::O->Settings.Get() : nullptr;
    const std::pair<const char*, std::string> links[] = {
        {"SiteButton", settings ? settings->siteLink : std::string()},
        {"MailButton", settings ? settings->mailLink : std::string()},
        {"PolicyButton", settings ? settings->policyLink : std::string()},
    };
    for (const auto& [button, link] : links) {
        if (map.ContainsKey(button)) map.at(button)->object().SetActive(!link.empty());
    }
}

void AboutWindowUIE::OnOpen() {
    // All the transitions start in the same delayed call and none waits for another. The staggered
    // look comes from their growing lengths, from 0.15 for the first fade to 0.45 for the last
    // scaling.
    PerformWithDelay(0.05f, [this] {
        const KorviChildren& map = children();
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
    if (url.empty()) return;
    auto* device = world().GetService<platform::device::Device>();
    // Success ends here. Both a missing device and a refused address go on to the notice, but only
    // the missing device is logged here.
    if (device && device->OpenURL(url)) return;
    if (!device) platform::log::Line("About: no desktop to open the ", what, " link ", url);
    // Said in the window too: a click that opens nothing would look like a fault.
    const KorviChildren& map = children();
    if (!map.ContainsKey("LinkNotice")) return;
    std::string text = Localized(
        "no_link_opener", "No program to open links is installed (xdg-open). The address: @@");
    // Only the first @@ is replaced; a translation without the marker is shown as it stands,
    // without the address.
    if (const auto at = text.find("@@"); at != std::string::npos) text.replace(at, 2, url);
    SetText(map.at("LinkNotice"), text);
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
