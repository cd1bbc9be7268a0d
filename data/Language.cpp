/*
 * Converts between language values, their column names and the names shown to players, and turns a
 * locale into a language. Conversions by name go through L10nTypes::kLanguageColumns, where a
 * language's value is its index, so they hold only while the enum and that array expand from the
 * same list. The locale functions let the platform work out a name and then look it up here. The
 * native names sit apart in a switch that has to be extended by hand. Nothing here keeps state.
 */
#include "data/Language.h"

#include <string>

#include "platform/device/Device.h"

std::string_view LanguageName(Language language) {
    // A negative value wraps to a huge unsigned index, so the single comparison below rejects both
    // ends of the range. Unknown is itself a column, at index 42, and gives "Unknown", not an
    // empty view.
    const auto index = static_cast<std::size_t>(language);
    return index < kLanguageCount ? L10nTypes::kLanguageColumns[index] : std::string_view();
}

std::optional<Language> LanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        // The match is exact, case included: "Arabic" is found at index 1 and becomes the value 1,
        // while "arabic" gives none. "Unknown" matches the last entry, so it yields
        // Language::Unknown and not an empty optional.
        if (L10nTypes::kLanguageColumns[i] == name) return static_cast<Language>(i);
    }
    return std::nullopt;
}

std::string LanguageNames() {
    std::string names;
    for (std::string_view name : L10nTypes::kLanguageColumns) {
        // The separator goes in before every name but the first, so none trails. The list ends
        // with "Unknown", as that is a column too.
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

std::string LanguageNames(const std::vector<Language>& languages) {
    std::string names;
    for (Language language : languages) {
        if (!names.empty()) names += ", ";
        names += LanguageName(language);
    }
    return names;
}

Language LanguageFromLocale(std::string_view locale) {
    const std::string name = platform::device::LanguageNameForLocale(std::string(locale));
    // A name that matches no column ends as Unknown, so callers need not handle a missing value.
    return LanguageFromName(name).value_or(Language::Unknown);
}

Language DeviceLanguage() {
    return LanguageFromName(platform::device::LocaleLanguageName()).value_or(Language::Unknown);
}

std::string_view LanguageEndonym(Language language) {
    switch (language) {
        case Language::Afrikaans:
            return "Afrikaans";
        case Language::Arabic:
            return "العربية";
        case Language::Basque:
            return "Euskara";
        case Language::Belarusian:
            return "Беларуская";
        case Language::Bulgarian:
            return "Български";
        case Language::Catalan:
            return "Català";
        case Language::Chinese:
            return "中文";
        case Language::Czech:
            return "Čeština";
        case Language::Danish:
            return "Dansk";
        case Language::Dutch:
            return "Nederlands";
        case Language::English:
            return "English";
        case Language::Estonian:
            return "Eesti";
        case Language::Faroese:
            return "Føroyskt";
        case Language::Finnish:
            return "Suomi";
        case Language::French:
            return "Français";
        case Language::German:
            return "Deutsch";
        case Language::Greek:
            return "Ελληνικά";
        case Language::Hebrew:
            return "עברית";
        case Language::Hungarian:
            return "Magyar";
        case Language::Icelandic:
            return "Íslenska";
        case Language::Indonesian:
            // The short form that language choices use: the full name does not fit beside the
            // settings' arrows.
            return "Indonesia";
        case Language::Italian:
            return "Italiano";
        case Language::Japanese:
            return "日本語";
        case Language::Korean:
            return "한국어";
        case Language::Latvian:
            return "Latviešu";
        case Language::Lithuanian:
            return "Lietuvių";
        case Language::Norwegian:
            return "Norsk";
        case Language::Polish:
            return "Polski";
        case Language::Portuguese:
            return "Português";
        case Language::Romanian:
            return "Română";
        case Language::Russian:
            return "Русский";
        case Language::SerboCroatian:
            return "Srpskohrvatski";
        case Language::Slovak:
            return "Slovenčina";
        case Language::Slovenian:
            return "Slovenščina";
        case Language::Spanish:
            return "Español";
        case Language::Swedish:
            return "Svenska";
        case Language::Thai:
            return "ไทย";
        case Language::Turkish:
            return "Türkçe";
        case Language::Ukrainian:
            return "Українська";
        case Language::Vietnamese:
            return "Tiếng Việt";
        case Language::ChineseSimplified:
            return "简体中文";
        case Language::ChineseTraditional:
            return "繁體中文";
        case Language::Unknown:
            return "";
    }
    // Reached only by a number cast to Language that has no enumerator. Leaving out a default case
    // lets compilers warn when a language added to the list has no name here.
    return {};
}
