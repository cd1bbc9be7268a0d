#include "data/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// ISO 639 codes of the languages with a column. Chinese is refined by the territory below.
constexpr std::pair<std::string_view, Language> kCodes[] = {
    {"af", Language::Afrikaans},     {"ar", Language::Arabic},
    {"eu", Language::Basque},        {"be", Language::Belarusian},
    {"bg", Language::Bulgarian},     {"ca", Language::Catalan},
    {"zh", Language::Chinese},       {"cs", Language::Czech},
    {"da", Language::Danish},        {"nl", Language::Dutch},
    {"en", Language::English},       {"et", Language::Estonian},
    {"fo", Language::Faroese},       {"fi", Language::Finnish},
    {"fr", Language::French},        {"de", Language::German},
    {"el", Language::Greek},         {"he", Language::Hebrew},
    {"iw", Language::Hebrew},        {"hu", Language::Hungarian},
    {"is", Language::Icelandic},     {"id", Language::Indonesian},
    {"in", Language::Indonesian},    {"it", Language::Italian},
    {"ja", Language::Japanese},      {"ko", Language::Korean},
    {"lv", Language::Latvian},       {"lt", Language::Lithuanian},
    {"nb", Language::Norwegian},     {"nn", Language::Norwegian},
    {"no", Language::Norwegian},     {"pl", Language::Polish},
    {"pt", Language::Portuguese},    {"ro", Language::Romanian},
    {"ru", Language::Russian},       {"sr", Language::SerboCroatian},
    {"hr", Language::SerboCroatian}, {"bs", Language::SerboCroatian},
    {"sh", Language::SerboCroatian}, {"sk", Language::Slovak},
    {"sl", Language::Slovenian},     {"es", Language::Spanish},
    {"sv", Language::Swedish},       {"th", Language::Thai},
    {"tr", Language::Turkish},       {"uk", Language::Ukrainian},
    {"vi", Language::Vietnamese},
};

// Chinese by territory or script: the mainland and Singapore write simplified characters,
// Taiwan, Hong Kong and Macao traditional ones.
Language ChineseVariant(std::string_view rest) {
    const std::string r = Lower(rest);
    if (r.starts_with("hans") || r.starts_with("cn") || r.starts_with("sg")) {
        return Language::ChineseSimplified;
    }
    if (r.starts_with("hant") || r.starts_with("tw") || r.starts_with("hk") ||
        r.starts_with("mo")) {
        return Language::ChineseTraditional;
    }
    return Language::Chinese;
}

}  // namespace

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
    // language[_territory][.codeset][@modifier]
    const std::size_t end = locale.find_first_of("_-.@");
    const std::string code = Lower(locale.substr(0, end));
    if (code.empty() || code == "c" || code == "posix") return Language::Unknown;
    for (const auto& [iso, language] : kCodes) {
        if (iso != code) continue;
        if (language != Language::Chinese) return language;
        std::string_view rest;
        if (end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-')) {
            rest = locale.substr(end + 1);
        }
        return ChineseVariant(rest);
    }
    return Language::Unknown;
}

Language DeviceLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageFromLocale(value);
    }
    return Language::Unknown;
}
