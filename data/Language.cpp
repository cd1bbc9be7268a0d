#include "data/Language.h"

#include <string>

#include "platform/device/Device.h"

std::string_view LanguageName(Language language) {
    const auto index = static_cast<std::size_t>(language);
    return index < kLanguageCount ? L10nTypes::kLanguageColumns[index] : std::string_view();
}

std::optional<Language> LanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        if (L10nTypes::kLanguageColumns[i] == name) return static_cast<Language>(i);
    }
    return std::nullopt;
}

std::string LanguageNames() {
    std::string names;
    for (std::string_view name : L10nTypes::kLanguageColumns) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

Language LanguageFromLocale(std::string_view locale) {
    const std::string name = platform::device::LanguageNameForLocale(std::string(locale));
    return LanguageFromName(name).value_or(Language::Unknown);
}

Language DeviceLanguage() {
    return LanguageFromName(platform::device::LocaleLanguageName()).value_or(Language::Unknown);
}
