/*
 * Finds a text by language name, comparing it with each name in the language list; the static
 * fallback outlives the call.
 */
#include "data/L10nTypes.h"

namespace L10nTypes {

const std::optional<std::string>& LocalizedType::Text(std::string_view language) const {
    static const std::optional<std::string> none;
#define BG_L10N_TEXT(lang) \
    if (language == #lang) return lang;
    BG_L10N_LANGUAGES(BG_L10N_TEXT)
#undef BG_L10N_TEXT
    return none;
}

}  // namespace L10nTypes
