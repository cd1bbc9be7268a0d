#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/Store.h"

namespace server {

// Whether `db` names a PostgreSQL database (a "postgresql://" or "postgres://" connection URI,
// or libpq's keyword form, "host=... dbname=...") rather than an SQLite file.
bool IsPostgresUri(std::string_view db);

// The store `db` names: PostgreSQL for a connection URI, else the SQLite file. Throws StoreError
// as the store's constructor does.
std::unique_ptr<Store> OpenStore(const std::string& db);

// `db` as it may be shown in a log: a connection string without its password.
std::string ShownDatabase(const std::string& db);

}  // namespace server
