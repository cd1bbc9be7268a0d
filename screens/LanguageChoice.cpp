#include "screens/LanguageChoice.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Variables.h"
#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
constexpr const char* kMainMenu = "MainMenu";
}

void ChooseInterfaceLanguage(platform::World& world, Language language) {
    if (!G::O || !G::O->L10n) return;
    if (G::O->Metrics) G::O->Metrics->SetVariable("language", std::string(LanguageName(language)));
    G::O->L10n->SetInterfaceLanguage(language);
    // Every label of the menu took its text when the menu was built: building it again is what
    // shows the whole screen in the new language.
    if (world.HasScene(kMainMenu)) {
        if (G::O->Variables) G::O->Variables->reopenSettings = true;
        world.LoadScene(kMainMenu);
    }
}
