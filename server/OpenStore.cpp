/*
 * Tells from the text of a database setting whether it means PostgreSQL or an SQLite file, opens
 * the matching store, and makes a copy of the text in which the passwords it finds become "***".
 * KeywordSettings parses the keyword form and gives positions in the text: IsPostgresUri only asks
 * whether there are any, while ShownDatabase cuts at them. Both must read the text alike, so they
 * share that one parser. Nothing is kept between calls.
 */
#include "server/OpenStore.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

namespace {

// libpq's connection keywords: a name that starts with one of these and "=" is no file.
constexpr std::string_view kKeywords[] = {"host",
                                          "hostaddr",
                                          "port",
                                          "dbname",
                                          "user",
                                          "password",
                                          "passfile",
                                          "channel_binding",
                                          "connect_timeout",
                                          "client_encoding",
                                          "options",
                                          "application_name",
                                          "fallback_application_name",
                                          "keepalives",
                                          "keepalives_idle",
                                          "keepalives_interval",
                                          "keepalives_count",
                                          "tcp_user_timeout",
                                          "replication",
                                          "gssencmode",
                                          "sslmode",
                                          "requiressl",
                                          "sslcompression",
                                          "sslcert",
                                          "sslkey",
                                          "sslpassword",
                                          "sslrootcert",
                                          "sslcrl",
                                          "sslcrldir",
                                          "sslsni",
                                          "requirepeer",
                                          "ssl_min_protocol_version",
                                          "ssl_max_protocol_version",
                                          "krbsrvname",
                                          "gsslib",
                                          "service",
                                          "target_session_attrs",
                                          "load_balance_hosts"};

// isspace is undefined for negative values, which a plain char may hold for bytes above 127, hence
// the cast.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One "keyword = value" of the keyword form, as positions in the text.
struct Setting {
    // A view into the parsed text, so it is valid only as long as that text is.
    std::string_view key;
    // The range is half open and takes in the quotes of a quoted value: in "host=db password='a
    // b'" the second value is 17 to 22.
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
};

// The settings of a keyword-form connection string, in order; empty when `db` is not one.
std::vector<Setting> KeywordSettings(std::string_view db) {
    std::vector<Setting> settings;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < db.size() && IsSpace(db[i]))
            ++i;
    };
    // Blanks are skipped before the end is tested, so trailing ones do not begin a setting with an
    // empty key.
    for (skipSpace(); i < db.size(); skipSpace()) {
        const std::size_t keyStart = i;
        while (i < db.size() && (std::isalnum(static_cast<unsigned char>(db[i])) || db[i] == '_'))
            ++i;
        Setting setting;
        setting.key = db.substr(keyStart, i - keyStart);
        skipSpace();
        // One piece that does not fit rejects the whole text: "data/game.db" stops at the '/'
        // after "data" and is therefore a file name.
        if (setting.key.empty() || i >= db.size() || db[i] != '=') return {};
        ++i;
        skipSpace();
        setting.valueStart = i;
        if (i < db.size() && db[i] == '\'') {
            // A backslash takes the next character with it, so \' does not end the value; a quote
            // left open rejects the text.
            for (++i; i < db.size() && db[i] != '\''; ++i)
                if (db[i] == '\\') ++i;
            if (i >= db.size()) return {};
            ++i;
        } else {
            // An unquoted value ends at a blank, unless a backslash precedes it.
            while (i < db.size() && !IsSpace(db[i])) {
                if (db[i] == '\\') ++i;
                ++i;
            }
        }
        // A backslash as the very last character moves i one past the end.
        setting.valueEnd = std::min(i, db.size());
        settings.push_back(setting);
    }
    // Only the first key has to be known: "game=1.db" parses as a setting, yet stays a file name.
    if (settings.empty() || std::find(std::begin(kKeywords), std::end(kKeywords),
                                      settings.front().key) == std::end(kKeywords)) {
        return {};
    }
    return settings;
}

}  // namespace

// True for the keyword form as well, not just for the two URI schemes.
bool IsPostgresUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://") ||
           !KeywordSettings(db).empty();
}

// Whatever is not recognised as PostgreSQL, a mistyped scheme included, is taken as an SQLite
// name.
std::unique_ptr<Store> OpenStore(const std::string& db) {
    if (IsPostgresUri(db)) return std::make_unique<PostgresStore>(db);
    return std::make_unique<SqliteStore>(db);
}

std::string ShownDatabase(const std::string& db) {
    if (const auto settings = KeywordSettings(db); !settings.empty()) {
        // The edits go to a copy because the keys still point into db.
        std::string shown = db;
        // Replaced from the end, so the earlier positions still hold.
        for (auto s = settings.rbegin(); s != settings.rend(); ++s) {
            if (s->key == "password" || s->key == "sslpassword")
                shown.replace(s->valueStart, s->valueEnd - s->valueStart, "***");
        }
        return shown;
    }
    // Past this line db begins with one of the two schemes, so the search for "://" succeeds.
    if (!IsPostgresUri(db)) return db;
    // postgresql://[user[:password]@][host][:port][/dbname][?param=value&...]: the password
    // sits between the first ':' and the last '@' of the part before the path.
    const std::size_t from = db.find("://") + 3;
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
            if (shown[p - 1] != '?' && shown[p - 1] != '&') continue;
            // 9 is the length of "password=".
            const std::size_t valueStart = p + 9;
            std::size_t valueEnd = shown.find('&', valueStart);
            if (valueEnd == std::string::npos) valueEnd = shown.size();
            shown.replace(valueStart, valueEnd - valueStart, "***");
        }
    }
    return shown;
}

}  // namespace server
