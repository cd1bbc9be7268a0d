/*
 * Chooses the store from the form of the database text and makes that text fit for a log. The same
 * URI test steers both, so whatever opens as PostgreSQL has its password masked and whatever opens
 * as an SQLite file is shown unchanged.
 */
#include "server/OpenStore.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

bool IsPostgresUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<Store> OpenStore(const std::string& db) {
    if (IsPostgresUri(db)) return std::make_unique<PostgresStore>(db);
    return std::make_unique<SqliteStore>(db);
}

std::string ShownDatabase(const std::string& db) {
    if (!IsPostgresUri(db)) return db;
    // postgresql://[user[:password]@][host][:port][/dbname][?param=value&...]: the password
    // sits between the first ':' and the last '@' of the part before the path.
    const std::size_t from = db.find("://") + 3;
    // The user and host part ends at the first '/' or '?', or at the end of the text when neither
    // follows.
    std::size_t end = db.find_first_of("/?", from);
    if (end == std::string::npos) end = db.size();
    std::string shown = db;
    const std::size_t at = db.rfind('@', end);
    if (at != std::string::npos && at >= from) {
        const std::size_t colon = db.find(':', from);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, "***");
    }
    // A password may also come as a parameter.
    const std::size_t query = shown.find('?');
    if (query != std::string::npos) {
        for (std::size_t p = shown.find("password=", query); p != std::string::npos;
             p = shown.find("password=", p + 1)) {
            // The search began at the '?', so p - 1 is a valid index.
            if (shown[p - 1] != '?' && shown[p - 1] != '&') continue;
            const std::size_t valueStart = p + 9;
            std::size_t valueEnd = shown.find('&', valueStart);
            if (valueEnd == std::string::npos) valueEnd = shown.size();
            shown.replace(valueStart, valueEnd - valueStart, "***");
        }
    }
    return shown;
}

}  // namespace server
