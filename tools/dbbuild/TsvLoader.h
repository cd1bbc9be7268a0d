#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/Record.h"

namespace dbbuild {

// A source file that cannot be loaded; the message names the file and line.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of a table source. Format: lines of tab-separated fields; blank lines and lines
// starting with '#' are skipped; the first other line names the columns; an empty field is NULL;
// "\t", "\n" and "\\" stand for a tab, a line break and a backslash.
struct TsvTable {
    std::vector<std::string> columns;
    // Each row has one entry per column; none for NULL.
    std::vector<std::vector<std::optional<std::string>>> rows;
    // The source line of each row, for messages.
    std::vector<int> lines;
};

TsvTable ParseTsv(const std::string& text, const std::string& sourceName);

// Inserts the rows into `type`'s table in one transaction. Every column must be a field of the
// type, and an integer field must hold a whole number.
void LoadTable(platform::sql::Connection& db, const platform::sql::RecordType& type,
               const TsvTable& table, const std::string& sourceName);

// Creates `out` with the store's bookkeeping, the tables of every record type of `nameSpace`
// at `version`, the rows of each source file (named <table>.tsv), then the texts of each
// translation (named <Language>.tsv, see Translations.h). The file is written beside `out` and
// moved into place only when complete. Returns one warning per translation that leaves texts
// missing, naming its language and their keys.
std::vector<std::string> BuildDatabase(const std::string& nameSpace, int version,
                                       const std::filesystem::path& out,
                                       const std::vector<std::filesystem::path>& sources,
                                       const std::vector<std::filesystem::path>& translations = {});

}  // namespace dbbuild
