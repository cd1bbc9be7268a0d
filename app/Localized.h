#pragma once

#include <exception>
#include <initializer_list>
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

// A text with each "@@" in turn replaced by the next value; the texts keep "@@" where the game
// fills in a number, a move or a path.
inline std::string Filled(std::string text, std::initializer_list<std::string> values) {
    std::size_t from = 0;
    for (const std::string& value : values) {
        const auto at = text.find("@@", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
