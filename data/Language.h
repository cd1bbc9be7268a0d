#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/L10nTypes.h"

// The device language. The values are the ones the platform reports; the names are the column
// names of the localization tables, so both come from the one list of languages.
enum class Language : std::int32_t {
#define BG_LANGUAGE_VALUE(lang) lang,
    BG_L10N_LANGUAGES(BG_LANGUAGE_VALUE)
#undef BG_LANGUAGE_VALUE
};

inline constexpr std::size_t kLanguageCount = L10nTypes::kLanguageColumns.size();

// The name of a language, as the column of the localization tables is named.
std::string_view LanguageName(Language language);
// The language's name in itself ("Русский", "Deutsch"), as a choice of languages shows it;
// empty for Unknown.
std::string_view LanguageEndonym(Language language);
// The language with exactly this name, or none.
std::optional<Language> LanguageFromName(std::string_view name);
// Every name, separated by ", ", in the order of the values: for messages listing the choices.
std::string LanguageNames();
// The names of `languages`, separated by ", ", in the order given.
std::string LanguageNames(const std::vector<Language>& languages);

// The language of a POSIX locale name such as "ru_RU.UTF-8", "pt_BR" or "sr@latin"; Unknown for
// "C", "POSIX", an empty name or a language of no column.
Language LanguageFromLocale(std::string_view locale);
// The interface language of this process's environment: the first set of LC_ALL, LC_MESSAGES
// and LANG, as setlocale would choose it for messages.
Language DeviceLanguage();
