#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "platform/core/World.h"
#include "platform/sql/Connection.h"

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-data-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// One start of a store: a world holding one object with the store, created as the game creates
// it (configuration first, then creation). Failures at creation are collected, not thrown.
struct StoreRun {
    platform::World world;
    DataManager* store = nullptr;
    std::vector<std::string> errors;
};

inline std::unique_ptr<StoreRun> StartStore(const std::function<void(DataManager&)>& configure) {
    auto run = std::make_unique<StoreRun>();
    run->world.scriptError.Add(
        [r = run.get()](const std::string& line) { r->errors.push_back(line); });
    run->world.Construct([&] {
        run->store = run->world.CreateObject("Globals")->AddComponent<DataManager>();
        configure(*run->store);
    });
    return run;
}

// The column names of a table, in order.
inline std::vector<std::string> ColumnNames(platform::sql::Connection& db,
                                            const std::string& table) {
    std::vector<std::string> names;
    for (const Column& c : db.Query<Column>("SELECT * FROM pragma_table_info(?)", {table})) {
        names.push_back(c.name);
    }
    return names;
}

inline std::vector<std::string> TableNames(platform::sql::Connection& db) {
    std::vector<std::string> names;
    for (const Table& t :
         db.Query<Table>("SELECT * FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        names.push_back(t.name);
    }
    return names;
}
