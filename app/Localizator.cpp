/*
 * Both components look their key up in the registry's L10n and write the result into a platform
 * text label; a lookup without a value counts as an empty string.
 */
#include "app/Localizator.h"

#include <stdexcept>

#include "app/Global.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

void Localizator::Localize() {
    platform::ui::Text* label = textMesh();
    // Tested left to right, so G::O is known to be set before its L10n is read.
    if (!genericTextID || !label || !G::O || !G::O->L10n) return;
    try {
        label->text = G::O->L10n->GetText(*genericTextID).value_or("");
    } catch (const LocalizationManagerException&) {
        platform::log::Write("'" + object().name() + "': No localized text for key '" +
                             *genericTextID + "'");
    }
}

void SimpleLocalization::OnStart() {
    if (GenericKey.empty() || !G::O) return;
    if (!G::O->L10n) throw std::runtime_error("SimpleLocalization: the registry has no L10n");
    auto* label = object().GetComponent<platform::ui::Text>();
    if (!label) return;
    label->text = prefix + G::O->L10n->GetText(GenericKey).value_or("") + postfix;
}
