/*
 * Turns tab-separated sources into a game database. BuildDatabase has a store lay out a partial
 * file, passes each source through ReadSource, ParseTsv and LoadTable, then merges the
 * translations into the rows made so far and renames the file into place. ParseTsv only splits and
 * unescapes, so values stay text until LoadTable converts them by the kind of the record field
 * they go to. Line numbers travel beside the rows, which lets a failed insert still name its
 * source line. An exception at any step ends the build before the rename.
 */
#include "tools/dbbuild/TsvLoader.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "data/DataManager.h"
#include "platform/core/World.h"
#include "platform/sql/RecordRegistry.h"
#include "tools/dbbuild/Translations.h"

namespace dbbuild {
namespace {

// An empty field becomes NULL, so a source has no way to write an empty string. A lone backslash
// at the end of a field takes '\0' as its next character and fails like any other unknown escape.
std::optional<std::string> Unescape(const std::string& field, const std::string& where) {
    if (field.empty()) return std::nullopt;
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        const char next = i + 1 < field.size() ? field[i + 1] : '\0';
        if (next == 't') {
            out += '\t';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == '\\') {
            out += '\\';
        } else {
            throw SourceError(where + ": unknown escape '\\" + std::string(1, next) + "'");
        }
        // Skips the character after the backslash as well; without this the second backslash of a
        // "\\" pair would start an escape of its own.
        ++i;
    }
    return out;
}

// Gives one field more than there are tabs, keeping empty ones: two tabs between a and b give "a",
// "" and "b", and a tab at the end adds a last empty field. ParseTsv's field count relies on this.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool IsWholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12x" converts without an error but stops before the end, and a
    // number beyond long long consumes its digits but reports out of range. A leading '-' is
    // accepted, a '+' or a space is not.
    return ec == std::errc() && ptr == end;
}

}  // namespace

TsvTable ParseTsv(const std::string& text, const std::string& sourceName) {
    TsvTable table;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so the number matches the one an editor shows.
        ++number;
        // Goes before the blank-line test, so that an empty line in a file with CRLF endings is
        // skipped, and keeps the '\r' out of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::string where = sourceName + ":" + std::to_string(number);
        std::vector<std::string> fields = Split(line);
        if (header) {
            for (const std::string& name : fields) {
                if (name.empty()) throw SourceError(where + ": empty column name");
                for (const std::string& known : table.columns) {
                    if (known == name) throw SourceError(where + ": column '" + name + "' twice");
                }
                table.columns.push_back(name);
            }
            header = false;
            continue;
        }
        // Guarantees that every row is as wide as the header, which LoadTable needs to index cells
        // by column.
        if (fields.size() != table.columns.size()) {
            throw SourceError(where + ": " + std::to_string(fields.size()) + " fields, " +
                              std::to_string(table.columns.size()) + " columns");
        }
        auto& row = table.rows.emplace_back();
        for (const std::string& field : fields)
            row.push_back(Unescape(field, where));
        table.lines.push_back(number);
    }
    if (header) throw SourceError(sourceName + ": no column line");
    return table;
}

// Builds one INSERT for the header's columns and runs it per row: columns id and name give (id,
// name) VALUES (?, ?), with the identifiers quoted. Columns the source leaves out are not named in
// the statement.
void LoadTable(platform::sql::Connection& db, const platform::sql::RecordType& type,
               const TsvTable& table, const std::string& sourceName) {
    std::vector<const platform::sql::Field*> fields;
    std::string sql = "INSERT INTO " + platform::sql::QuoteIdentifier(type.name()) + " (";
    std::string marks;
    for (const std::string& column : table.columns) {
        const platform::sql::Field* field = type.FindField(column);
        if (!field) {
            throw SourceError(sourceName + ": '" + column + "' is not a column of '" + type.name() +
                              "'");
        }
        // Kept in header order, so fields[c], table.columns[c] and the c-th placeholder speak of
        // the same column.
        fields.push_back(field);
        if (!marks.empty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += platform::sql::QuoteIdentifier(column);
        marks += "?";
    }
    sql += ") VALUES (" + marks + ")";

    platform::sql::Transaction transaction(db);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::string where = sourceName + ":" + std::to_string(table.lines[r]);
        std::vector<platform::sql::Value> params;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const auto& value = table.rows[r][c];
            if (!value) {
                params.emplace_back();
                continue;
            }
            const auto kind = fields[c]->readAs;
            if (kind == platform::sql::ColumnType::Integer ||
                kind == platform::sql::ColumnType::BigInteger) {
                if (!IsWholeNumber(*value)) {
                    throw SourceError(where + ": '" + table.columns[c] +
                                      "' needs a whole number, not '" + *value + "'");
                }
                // IsWholeNumber has already ruled out bad and oversized text, so stoll does not
                // throw here.
                params.emplace_back(std::int64_t{std::stoll(*value)});
            } else if (kind == platform::sql::ColumnType::Real) {
                params.emplace_back(std::stod(*value));
            } else {
                params.emplace_back(*value);
            }
        }
        try {
            db.Execute(sql, params);
        } catch (const platform::sql::Error& e) {
            // Puts the source line in front of the database's own message, which knows nothing of
            // the file.
            throw SourceError(where + ": " + e.what());
        }
    }
    // Reached only when every row went in; an error on any row leaves the function before the
    // commit.
    transaction.Commit();
}

namespace {

std::string ReadSource(const std::filesystem::path& source) {
    // Binary mode keeps the line endings as they are; ParseTsv drops the '\r'. An empty file gives
    // an empty string, which ParseTsv refuses for want of a column line.
    std::ifstream in(source, std::ios::binary);
    if (!in) throw SourceError(source.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> BuildDatabase(const std::string& nameSpace, int version,
                                       const std::filesystem::path& out,
                                       const std::vector<std::filesystem::path>& sources,
                                       const std::vector<std::filesystem::path>& translations) {
    std::filesystem::path partial = out;
    // Appends to the file name, so game.db is built as game.db.partial in the same directory. An
    // earlier failed run may have left one behind, hence the removal.
    partial += ".partial";
    std::filesystem::remove(partial);
    // A bare file name has an empty parent path, and there is no directory to create for it.
    if (!out.parent_path().empty()) std::filesystem::create_directories(out.parent_path());

    auto connection = std::make_shared<platform::sql::Connection>(partial);
    {
        // The store itself lays out the file, so a shipped database has exactly the schema and
        // bookkeeping the game expects of it.
        platform::World world;
        std::string failure;
        // Errors raised inside the world arrive here as text, not as exceptions; the check below
        // turns the last one into an exception that stops the build.
        world.scriptError.Add([&](const std::string& line) { failure = line; });
        world.Construct([&] {
            auto* store = world.CreateObject("Store")->AddComponent<DataManager>();
            store->dataTypesNamespace = nameSpace;
            store->dataBaseVersion = version;
            store->connection = connection;
        });
        if (!failure.empty()) throw std::runtime_error(failure);
    }
    for (const std::filesystem::path& source : sources) {
        // The file name picks the table: data/Quests.tsv loads into Quests of the given namespace.
        const std::string table = source.stem().string();
        const platform::sql::RecordType* type =
            platform::sql::RecordRegistry::Global().Find(nameSpace, table);
        if (!type) {
            throw SourceError(source.string() + ": no table '" + table + "' in " + nameSpace);
        }
        LoadTable(*connection, *type, ParseTsv(ReadSource(source), source.string()),
                  source.string());
    }
    std::vector<std::string> warnings;
    for (const std::filesystem::path& translation : translations) {
        const std::string language = translation.stem().string();
        MergeTranslation(*connection, language,
                         ParseTsv(ReadSource(translation), translation.string()),
                         translation.string());
        // Checked after the merge, so it sees what is still lacking in the database and not just
        // in this file.
        const std::vector<std::string> missing = MissingTexts(*connection, language);
        if (missing.empty()) continue;
        std::string line = language + " is not offered: " + translation.string() + " lacks";
        for (const std::string& key : missing)
            line += " " + key;
        warnings.push_back(line);
    }
    // Gives up this function's hold on the connection before the file under it is moved. The
    // rename replaces an existing `out`, which until then was untouched.
    connection.reset();
    std::filesystem::rename(partial, out);
    return warnings;
}

}  // namespace dbbuild
