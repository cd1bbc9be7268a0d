/*
 * Merges a table of translated texts into one language column of the Generic and Quests tables,
 * and lists the rows that still lack a text. A key starting with "quest:" addresses a quest by id;
 * other keys address Generic rows. For each table row, MergeTranslation finds the database row,
 * refuses to replace an existing text, and compares the marks in the new text with those in the
 * English one before writing. The writes share one transaction, committed only after the last row
 * has passed; any problem throws a SourceError that names the source line.
 */
#include "tools/dbbuild/Translations.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "data/L10nTypes.h"

namespace dbbuild {
namespace {

constexpr std::string_view kQuestPrefix = "quest:";

std::string Listed(const std::vector<std::string>& marks) {
    if (marks.empty()) return "none";
    std::string out;
    for (const std::string& m : marks)
        out += (out.empty() ? "" : " ") + m;
    return out;
}

// Gives the id only if the whole rest of the key is a number that fits 32 bits. "quest:12" gives
// 12, while "quest:", "quest:12a" and an overflowing number give nothing.
std::optional<std::int32_t> QuestId(std::string_view key) {
    if (key.substr(0, kQuestPrefix.size()) != kQuestPrefix) return std::nullopt;
    const std::string_view digits = key.substr(kQuestPrefix.size());
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

}  // namespace

// Collects the parts a translation must carry over unchanged. "Hi {0}, <b>@@</b>" gives "</b>",
// "<b>", "@@" and "{0}". Repeats are kept, so the number of times a mark occurs matters too.
std::vector<std::string> KeptMarks(const std::string& text) {
    std::vector<std::string> marks;
    // Stepping by 2 keeps pairs from overlapping: "@@@@" counts as two marks and "@@@" as one.
    for (std::size_t at = text.find("@@"); at != std::string::npos; at = text.find("@@", at + 2))
        marks.emplace_back("@@");
    for (const auto& [open, close] : {std::pair{'<', '>'}, std::pair{'{', '}'}}) {
        for (std::size_t at = text.find(open); at != std::string::npos;
             at = text.find(open, at + 1)) {
            const std::size_t end = text.find(close, at);
            // With no closing character after this opening, later openings cannot have one either.
            if (end == std::string::npos) break;
            marks.push_back(text.substr(at, end - at + 1));
        }
    }
    // Another language may well name the two sides the other way round.
    std::sort(marks.begin(), marks.end());
    return marks;
}

void MergeTranslation(platform::sql::Connection& db, const std::string& language,
                      const TsvTable& table, const std::string& sourceName) {
    // The name becomes a column name in the SQL below, so only listed languages get through.
    if (std::find(L10nTypes::kLanguageColumns.begin(), L10nTypes::kLanguageColumns.end(),
                  language) == L10nTypes::kLanguageColumns.end() ||
        language == "Unknown") {
        throw SourceError(sourceName + ": '" + language +
                          "' is not a language; a translation is named after its language");
    }
    // The order counts as well, since the loop reads the key from index 0 and the text from index
    // 1.
    if (table.columns != std::vector<std::string>{"key", "text"}) {
        throw SourceError(sourceName + ": the columns are 'key' and 'text'");
    }
    // A column name cannot be bound to a placeholder, so it is quoted into the statement; texts
    // and keys are bound.
    const std::string column = platform::sql::QuoteIdentifier(language);
    platform::sql::Transaction transaction(db);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string where = sourceName + ":" + std::to_string(table.lines[r]);
        const std::optional<std::string>& key = table.rows[r][0];
        const std::optional<std::string>& text = table.rows[r][1];
        if (!key) throw SourceError(where + ": no key");
        if (!text) throw SourceError(where + ": '" + *key + "' has no text");

        // Holds just the LocalizedType part that both kinds of row share, so the checks below work
        // for either table.
        std::optional<L10nTypes::LocalizedType> row;
        std::string update;
        platform::sql::Value match;
        if (key->starts_with(kQuestPrefix)) {
            // A malformed id leaves row empty and ends in the same error as an id without a quest.
            const std::optional<std::int32_t> id = QuestId(*key);
            if (id) {
                row = db.QueryFirst<L10nTypes::Quests>("SELECT * FROM Quests WHERE id = ?",
                                                       {std::int64_t{*id}});
            }
            if (!row) throw SourceError(where + ": no quest text '" + *key + "'");
            update = "UPDATE Quests SET " + column + " = ? WHERE id = ?";
            match = std::int64_t{*id};
        } else {
            // If several rows share the key, the one with the lowest id is examined, and the
            // update then writes to all of them.
            row = db.QueryFirst<L10nTypes::Generic>(
                "SELECT * FROM Generic WHERE key = ? ORDER BY id", {*key});
            if (!row) throw SourceError(where + ": no Generic text with the key '" + *key + "'");
            update = "UPDATE Generic SET " + column + " = ? WHERE key = ?";
            match = *key;
        }
        // This also catches a key repeated within the table, because the second lookup sees the
        // first one's update.
        if (row->Text(language)) {
            throw SourceError(where + ": '" + *key + "' already has a " + language + " text");
        }
        // With no English text there is nothing to compare, so the marks go unchecked. That is
        // also the case when English itself is being merged, since an existing English text has
        // already been refused above.
        if (const auto& english = row->Text("English")) {
            const auto expected = KeptMarks(*english), found = KeptMarks(*text);
            if (expected != found) {
                throw SourceError(where + ": '" + *key + "' must keep the English text's " +
                                  Listed(expected) + ", not " + Listed(found));
            }
        }
        db.Execute(update, {*text, match});
    }
    transaction.Commit();
}

std::vector<std::string> MissingTexts(platform::sql::Connection& db, const std::string& language) {
    std::vector<std::string> missing;
    // An empty text counts as missing, just like an absent one.
    auto absent = [&](const L10nTypes::LocalizedType& row) {
        const auto& text = row.Text(language);
        return !text || text->empty();
    };
    for (const auto& row : db.Query<L10nTypes::Generic>("SELECT * FROM Generic ORDER BY id")) {
        // A Generic row without a key is reported by its id, for example "#12".
        if (absent(row)) missing.push_back(row.key.value_or("#" + std::to_string(row.id)));
    }
    for (const auto& row : db.Query<L10nTypes::Quests>("SELECT * FROM Quests ORDER BY id")) {
        // Built in the same form that MergeTranslation accepts as a key.
        if (absent(row)) missing.push_back(std::string(kQuestPrefix) + std::to_string(row.id));
    }
    return missing;
}

}  // namespace dbbuild
