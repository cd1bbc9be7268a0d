/*
 * Serves named values, each a number with an optional text, from the Variables table. Reads look
 * in the cache, then among kept writes, then in the file, and GetVariable copies the result into
 * the cache if Variables has an entry there. Sets join the kept writes, go straight into an open
 * transaction, or pass through Record, which retries them. UpdateDatabaseVariables brings the
 * names in the table in line with the declaration.
 */
#include <set>

#include "data/DataManager.h"

namespace sql = platform::sql;

namespace {

constexpr const char* kVariables = "Variables";

sql::Value TextValue(const std::optional<std::string>& text) {
    return text ? sql::Value{*text} : sql::Value{};
}

}  // namespace

void DataManager::RequireVariablesTable() const {
    if (!tables_.count(kVariables)) throw DataManagerException("Table Variables is not detected");
}

// Values of names already present stay as they are. With rows a, b and declared names b, c, it
// inserts c and deletes a. An empty declaration returns early, so it cannot wipe the table.
void DataManager::UpdateDatabaseVariables() {
    if (dataVariablesDeclaration.empty()) return;
    sql::Connection& db = Db();
    if (!tables_.count(kVariables)) {
        db.Execute(
            "CREATE TABLE IF NOT EXISTS Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name "
            "TEXT, number INTEGER, text TEXT )");
    }
    const auto rows = db.Query<DataVariable>("SELECT * FROM Variables");
    std::set<std::string> present;
    for (const DataVariable& row : rows)
        present.insert(row.name);
    std::set<std::string> declared;
    for (const DataVariableInitializer& entry : dataVariablesDeclaration) {
        if (!entry.name.empty()) declared.insert(entry.name);
    }

    sql::Transaction transaction(db);
    for (const DataVariableInitializer& entry : dataVariablesDeclaration) {
        if (entry.name.empty() || present.count(entry.name)) continue;
        db.Execute("INSERT INTO Variables (name, number, text) VALUES (?, ?, ?)",
                   {entry.name, static_cast<double>(entry.number), TextValue(entry.text)});
        // A name declared twice is inserted once.
        present.insert(entry.name);
    }
    for (const DataVariable& row : rows) {
        if (!declared.count(row.name)) {
            db.Execute("DELETE FROM Variables WHERE name = ?", {row.name});
        }
    }
    transaction.Commit();
}

// A miss in the cache proves nothing, as its entry fills name by name. Kept values come before the
// file, which may still hold an older one.
std::optional<DataVariable> DataManager::LookUpVariable(const std::string& name) {
    auto entry = cache_.find(kVariables);
    if (entry != cache_.end()) {
        for (const auto& cached : entry->second) {
            const auto& var = static_cast<const DataVariable&>(*cached);
            if (var.name == name) return DataVariable(var.name, var.number, var.text);
        }
    }
    auto kept = keptVariables_.find(name);
    if (kept != keptVariables_.end()) return kept->second;
    return StoredVariable(name);
}

std::optional<DataVariable> DataManager::StoredVariable(const std::string& name) {
    return Db().QueryFirst<DataVariable>("SELECT * FROM Variables WHERE name = ?", {name});
}

// The flag must match the table: an update of an absent name changes nothing, and an insert of a
// present one adds a second row. Both statements take their parameters in the same order.
void DataManager::WriteVariable(const DataVariable& var, bool exists) {
    const std::vector<sql::Value> params{static_cast<double>(var.number), TextValue(var.text),
                                         var.name};
    if (exists) {
        Db().Execute("UPDATE Variables SET number = ?, text = ? WHERE name = ?", params);
    } else {
        Db().Execute("INSERT INTO Variables (number, text, name) VALUES (?, ?, ?)", params);
    }
}

DataVariable DataManager::GetVariable(const std::string& name) {
    RequireVariablesTable();
    std::optional<DataVariable> found = LookUpVariable(name);
    if (!found) throw DataManagerException("Variable with name '" + name + "' is not exists");
    UpdateVariableCache(*found);
    return DataVariable(found->name, found->number, found->text);
}

void DataManager::SetVariable(const DataVariable& var) {
    RequireVariablesTable();
    RequireWritable();
    StoreVariable(DataVariable(var.name, var.number, var.text));
}

void DataManager::StoreVariable(const DataVariable& var) {
    if (KeepsWrites()) {
        RunGroup([&] {
            keptVariables_.insert_or_assign(var.name, var);
            UpdateVariableCache(var);
        });
        return;
    }
    // The write is part of someone else's transaction, so it is made at once and a failure reaches
    // the caller instead of being queued.
    if (Db().InTransaction()) {
        WriteVariable(var, StoredVariable(var.name).has_value());
        UpdateVariableCache(var);
        return;
    }
    // Without a cache the file is the value read: a write it does not take is kept as a group
    // and made again, in its place, before the next one.
    Record({}, [this, var] { WriteVariable(var, StoredVariable(var.name).has_value()); });
}

// Starts from GetVariable, so kept writes are counted and an absent name throws instead of being
// created.
void DataManager::AddToCount(const std::string& name, std::int32_t amount) {
    DataVariable var = GetVariable(name);
    var.number = static_cast<float>(DataVariable::AddedCount(var.WholeNumber(), amount));
    SetVariable(var);
}

void DataManager::UpdateVariableCache(const DataVariable& var) {
    auto entry = cache_.find(kVariables);
    if (entry == cache_.end()) return;
    // A fresh record replaces the cached one, so a reader still holding the old pointer sees no
    // change.
    auto copy = std::make_shared<DataVariable>(var.name, var.number, var.text);
    for (auto& cached : entry->second) {
        if (static_cast<const DataVariable&>(*cached).name == var.name) {
            cached = std::move(copy);
            return;
        }
    }
    entry->second.push_back(std::move(copy));
}
