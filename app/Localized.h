#pragma once

#include <exception>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/LocalizationManager.h"

// The text of `key` in the interface language; `english` where the run has no localization or
// the text is not shipped (a test's world, a text not yet translated): a label never fails to be
// built for want of its text.
inline std::string Localized(const char* key, const char* english) {
    if (G::O && G::O->L10n) {
        try {
            if (auto text = G::O->L10n->GetText(key)) return *text;
        } catch (const std::exception&) {
        }
    }
    return english;
}
