/*
 * Settles the interface language and answers text requests in it. ChooseLanguage fixes the
 * language and the store once, on start or at the first request through Store(). Look-ups try a
 * cache, then the store's rows, and keep what they find; the array forms pass that text on to
 * ToArray. SetInterfaceLanguage clears the chosen_ flag to run the choice again. FilledLanguages
 * stands apart and works out from the rows which languages are complete.
 */
#include "data/LocalizationManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/json/Reader.h"

namespace {

constexpr const char* kArrayFailure = "Failed to generate an array of strings.";

// Tells whether no row lacks a text in this language; a null and an empty text both count as
// lacking. An empty row list passes.
template <typename Row>
bool Complete(const std::vector<std::shared_ptr<Row>>& rows, std::string_view language) {
    return std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
        const auto& text = row->Text(language);
        return text && !text->empty();
    });
}

}  // namespace

std::vector<Language> FilledLanguages(
    const std::vector<std::shared_ptr<L10nTypes::Generic>>& rows) {
    // The empty Quests list passes Complete for any language, so the Generic rows alone decide.
    return FilledLanguages(rows, {});
}

std::vector<Language> FilledLanguages(
    const std::vector<std::shared_ptr<L10nTypes::Generic>>& generic,
    const std::vector<std::shared_ptr<L10nTypes::Quests>>& quests) {
    std::vector<Language> filled;
    // Without this exit, an empty table would count as complete in every language.
    if (generic.empty()) return filled;
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        const auto language = static_cast<Language>(i);
        if (language == Language::Unknown) continue;
        const std::string_view name = LanguageName(language);
        if (Complete(generic, name) && Complete(quests, name)) filled.push_back(language);
    }
    return filled;
}

void LocalizationManager::ChooseLanguage() {
    if (chosen_) return;
    chosen_ = true;
    dataManager = FindStore();
    // The caches are keyed by row and not by language, so old entries would answer in the previous
    // language.
    localeText.clear();
    genericKeyText.clear();

    syslang = deviceLanguage ? deviceLanguage() : Language::Unknown;
    systemLanguage = std::string(LanguageName(syslang));
    if (useDefaultLanguage) {
        loclang = defaultLanguage;
    } else {
        // The first matching substitute wins and is not substituted again: with A to B and B to C
        // configured, device language A gives B. The result must then be in supportedLanguages, or
        // the default replaces it; an empty list therefore leads to the default. The default
        // itself is not checked.
        loclang = syslang;
        for (const LangSubstitute& s : invalidLanguages) {
            if (s.invalidLanguage == syslang) {
                loclang = s.validLanguage;
                break;
            }
        }
        if (std::find(supportedLanguages.begin(), supportedLanguages.end(), loclang) ==
            supportedLanguages.end()) {
            loclang = defaultLanguage;
        }
    }
    localizationLanguage = std::string(LanguageName(loclang));
    platform::log::Write("Localization: device language " + systemLanguage +
                         ", interface language " + localizationLanguage);
}

void LocalizationManager::SetInterfaceLanguage(Language language) {
    // The choice replaces the source of the device language, so substitutes, the support check and
    // useDefaultLanguage still apply, and the result can differ from the language asked for.
    deviceLanguage = [language] { return language; };
    chosen_ = false;
    ChooseLanguage();
}

DataManager* LocalizationManager::FindStore() const {
    // The managers' object carries every store; the texts are the one of the L10nTypes records.
    const auto stores = object().GetComponents<DataManager>();
    for (DataManager* store : stores) {
        if (store->dataTypesNamespace == "L10nTypes") return store;
    }
    // With no store of that namespace the first one found serves; null means the object has none,
    // which Store() turns into an exception.
    return stores.empty() ? nullptr : stores.front();
}

DataManager& LocalizationManager::Store() {
    ChooseLanguage();
    if (!dataManager) {
        throw LocalizationManagerException("No localization store on '" + object().name() + "'");
    }
    return *dataManager;
}

std::optional<std::string> LocalizationManager::GetText(const std::string& rowTextKey) {
    // Must come before the cache is read: it may run the choice, which clears the cache.
    DataManager& store = Store();
    if (auto it = genericKeyText.find(rowTextKey); it != genericKeyText.end()) return it->second;
    std::shared_ptr<L10nTypes::Generic> found;
    // With duplicate keys the first row wins. The scan is paid once per key and language, but a
    // failed look-up is not cached and scans again.
    for (const auto& row : store.GetTableData<L10nTypes::Generic>()) {
        if (row->key == rowTextKey) {
            found = row;
            break;
        }
    }
    if (!found) throw LocalizationManagerException("No Generic row with key '" + rowTextKey + "'!");
    // Separates a missing column, which throws, from a null text in an existing column, which is
    // returned and cached as nullopt.
    if (!platform::sql::RecordTypeOf<L10nTypes::Generic>().FindField(localizationLanguage)) {
        throw LocalizationManagerException("No localization for " + localizationLanguage +
                                           " in Generic!");
    }
    std::optional<std::string> text = found->Text(localizationLanguage);
    genericKeyText.emplace(rowTextKey, text);
    return text;
}

std::optional<std::string> LocalizationManager::GetText(std::int32_t rowTextID) {
    return GetText<L10nTypes::Generic>(rowTextID);
}

std::vector<std::string> LocalizationManager::GetText(std::int32_t rowTextID, bool) {
    // The text comes from the cache when it can, but the list is parsed anew on each call.
    return ToArray(GetText(rowTextID));
}

std::vector<std::string> LocalizationManager::GetText(const std::string& rowTextKey, bool) {
    return ToArray(GetText(rowTextKey));
}

std::vector<std::string> LocalizationManager::ToArray(const std::optional<std::string>& text) {
    // A text that is not a JSON list or object (the reader turns other text into one string
    // value) fails like an empty one, rather than passing for a list of nothing.
    std::optional<platform::json::Node> parsed;
    try {
        if (text) parsed = platform::json::Parse(*text);
    } catch (const platform::json::ParseError&) {
        // Keeps the parse error as the inner exception for callers that want the cause.
        throw LocalizationManagerException(kArrayFailure, std::current_exception());
    }
    if (!parsed || !(parsed->IsArray() || parsed->IsObject())) {
        throw LocalizationManagerException(kArrayFailure);
    }
    std::vector<std::string> texts;
    // Both ["a","b"] and {"x":"a","y":"b"} give a and b; an object's member names are dropped. An
    // empty list gives an empty vector and no failure.
    if (const auto* items = parsed->AsArray()) {
        for (const auto& item : *items)
            texts.push_back(item.Value());
    } else {
        for (const auto& member : *parsed->AsObject())
            texts.push_back(member.value.Value());
    }
    return texts;
}
