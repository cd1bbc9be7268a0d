#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/Language.h"
#include "data/LocalizationManagerException.h"
#include "platform/core/Component.h"
#include "platform/core/TypeName.h"

// The languages with a text in every Generic row, in the order of their values: what the
// shipped texts support, so a language is supported as soon as its texts are filled in.
std::vector<Language> FilledLanguages(const std::vector<std::shared_ptr<L10nTypes::Generic>>& rows);
// As above, and with a text in every Quests row too: a language whose quest texts are missing
// would show its players empty quests.
std::vector<Language> FilledLanguages(
    const std::vector<std::shared_ptr<L10nTypes::Generic>>& generic,
    const std::vector<std::shared_ptr<L10nTypes::Quests>>& quests);

// A device language to replace by another before the support check.
struct LangSubstitute {
    // A label for the configuration.
    std::string name;
    Language invalidLanguage = Language::Unknown;
    Language validLanguage = Language::Unknown;
};

// Chooses the interface language once, at its first frame, and answers text requests in it from
// the localization store on the same object. Every answer is cached for the rest of the run.
class LocalizationManager : public platform::Component {
public:
    // --- configuration ---
    Language defaultLanguage = Language::English;
    bool useDefaultLanguage = false;
    std::vector<Language> supportedLanguages;
    std::vector<LangSubstitute> invalidLanguages;
    // Where the device language comes from: the locale, unless the command line names one.
    std::function<Language()> deviceLanguage = DeviceLanguage;

    // --- state, set at the first frame ---
    Language syslang = Language::Unknown;
    std::string systemLanguage;
    Language loclang = Language::Unknown;
    std::string localizationLanguage;
    DataManager* dataManager = nullptr;
    // Texts answered by row id, per record type name.
    std::map<std::string, std::map<std::int32_t, std::optional<std::string>>> localeText;
    // Texts answered by key.
    std::map<std::string, std::optional<std::string>> genericKeyText;

    // The chosen language.
    Language lang() const { return loclang; }

    // The Generic text with this key.
    std::optional<std::string> GetText(const std::string& rowTextKey);
    std::optional<std::string> GetText(const char* rowTextKey) {
        return GetText(std::string(rowTextKey));
    }
    // The Generic text with this id.
    std::optional<std::string> GetText(std::int32_t rowTextID);
    // The text with this id in the localization table of T (Generic or Quests).
    template <std::derived_from<L10nTypes::LocalizedType> T>
    std::optional<std::string> GetText(std::int32_t rowTextID);
    // As above, but a missing language column gives none and isExist false. A missing row still
    // fails, in the store.
    template <std::derived_from<L10nTypes::LocalizedType> T>
    std::optional<std::string> GetText(std::int32_t rowTextID, bool& isExist);
    // The Generic text read as a JSON list, one text per element. asArray only picks this form.
    std::vector<std::string> GetText(std::int32_t rowTextID, bool asArray);
    std::vector<std::string> GetText(const std::string& rowTextKey, bool asArray);
    std::vector<std::string> GetText(const char* rowTextKey, bool asArray) {
        return GetText(std::string(rowTextKey), asArray);
    }

    // The first-frame step: finds the store and chooses the language. Runs at most once; a
    // request that comes before the first frame runs it then.
    void ChooseLanguage();
    // The player's choice of language: chosen again as if the device spoke it, every text
    // cache dropped, so the next look-ups read the new language.
    void SetInterfaceLanguage(Language language);

protected:
    void OnStart() override { ChooseLanguage(); }

private:
    // The store of the L10nTypes records on this object.
    DataManager* FindStore() const;
    DataManager& Store();
    static std::vector<std::string> ToArray(const std::optional<std::string>& text);

    bool chosen_ = false;
};

template <std::derived_from<L10nTypes::LocalizedType> T>
std::optional<std::string> LocalizationManager::GetText(std::int32_t rowTextID) {
    DataManager& store = Store();
    auto& texts = localeText[platform::TypeName<T>()];
    if (auto it = texts.find(rowTextID); it != texts.end()) return it->second;
    std::shared_ptr<T> row = store.GetRowData<T>(rowTextID);
    if (!platform::sql::RecordTypeOf<T>().FindField(localizationLanguage)) {
        throw LocalizationManagerException("No localization for " + localizationLanguage + " in " +
                                           platform::TypeName<T>() + "!");
    }
    std::optional<std::string> text = row->Text(localizationLanguage);
    texts.emplace(rowTextID, text);
    return text;
}

template <std::derived_from<L10nTypes::LocalizedType> T>
std::optional<std::string> LocalizationManager::GetText(std::int32_t rowTextID, bool& isExist) {
    isExist = true;
    try {
        return GetText<T>(rowTextID);
    } catch (const LocalizationManagerException&) {
        isExist = false;
        return std::nullopt;
    }
}
