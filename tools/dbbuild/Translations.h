#pragma once

#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "tools/dbbuild/TsvLoader.h"

namespace dbbuild {

// A translation source holds one language's texts, so translators never touch the table sources
// that others keep adding keys to. It is named after its language (German.tsv), has the columns
// "key" and "text", and a row per text: a Generic key, or "quest:<id>" for the Quests text with
// that id. Its texts go into the language's column of rows the table sources already made.
//
// Fails with the source's line on a file name that is no language, a key or quest of no row, a
// text the row already has in that language (a second row for a key, or a column the table
// sources fill), an empty text, and a text whose placeholders or markup differ from the English
// text's.
void MergeTranslation(platform::sql::Connection& db, const std::string& language,
                      const TsvTable& table, const std::string& sourceName);

// What a translation carries over from the English text, in any order: each "@@" and {name} the
// game fills in, and every rich-text <tag>. Sorted, to compare.
std::vector<std::string> KeptMarks(const std::string& text);

// The Generic keys and "quest:<id>" names whose text in `language` is missing or empty, in row
// order: while any is, the language is not filled and the game does not offer it.
std::vector<std::string> MissingTexts(platform::sql::Connection& db, const std::string& language);

}  // namespace dbbuild
