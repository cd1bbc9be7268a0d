#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataType.h"

// Every language a text row can hold, in the order of the device language enumeration; the names
// are also the column names of the localization tables.
#define BG_L10N_LANGUAGES(X) \
    X(Afrikaans)             \
    X(Arabic)                \
    X(Basque)                \
    X(Belarusian)            \
    X(Bulgarian)             \
    X(Catalan)               \
    X(Chinese)               \
    X(Czech)                 \
    X(Danish)                \
    X(Dutch)                 \
    X(English)               \
    X(Estonian)              \
    X(Faroese)               \
    X(Finnish)               \
    X(French)                \
    X(German)                \
    X(Greek)                 \
    X(Hebrew)                \
    X(Hungarian)             \
    X(Icelandic)             \
    X(Indonesian)            \
    X(Italian)               \
    X(Japanese)              \
    X(Korean)                \
    X(Latvian)               \
    X(Lithuanian)            \
    X(Norwegian)             \
    X(Polish)                \
    X(Portuguese)            \
    X(Romanian)              \
    X(Russian)               \
    X(SerboCroatian)         \
    X(Slovak)                \
    X(Slovenian)             \
    X(Spanish)               \
    X(Swedish)               \
    X(Thai)                  \
    X(Turkish)               \
    X(Ukrainian)             \
    X(Vietnamese)            \
    X(ChineseSimplified)     \
    X(ChineseTraditional)    \
    X(Unknown)

// Interface and quest texts shipped in the localization database; never written by the game.
namespace L10nTypes {

#define BG_L10N_NAME(lang) #lang,
inline constexpr std::array<std::string_view, 43> kLanguageColumns = {
    BG_L10N_LANGUAGES(BG_L10N_NAME)};
#undef BG_L10N_NAME

// One text in every language: a text column per language. Not a table of its own.
class LocalizedType : public DataType {
public:
#define BG_L10N_MEMBER(lang) std::optional<std::string> lang;
    BG_L10N_LANGUAGES(BG_L10N_MEMBER)
#undef BG_L10N_MEMBER

    // The text of the column named `language`; none for an empty column or an unknown name.
    const std::optional<std::string>& Text(std::string_view language) const;

protected:
    // Adds `id` and the language columns, in that order.
    template <typename T>
    static void DescribeLocalizedFields(platform::sql::FieldList<T>& f) {
        f.Add("id", &LocalizedType::id);
#define BG_L10N_FIELD(lang) f.Add(#lang, &LocalizedType::lang);
        BG_L10N_LANGUAGES(BG_L10N_FIELD)
#undef BG_L10N_FIELD
    }
};

// Interface texts, asked for by key.
class Generic : public LocalizedType {
public:
    std::optional<std::string> key;

    static constexpr const char* kTableName = "Generic";
    static void DescribeFields(platform::sql::FieldList<Generic>& f) {
        DescribeLocalizedFields(f);
        f.Add("key", &Generic::key);
    }
};

// Quest texts: the row with id n is the text of quest n.
class Quests : public LocalizedType {
public:
    static constexpr const char* kTableName = "Quests";
    static void DescribeFields(platform::sql::FieldList<Quests>& f) { DescribeLocalizedFields(f); }
};

}  // namespace L10nTypes
