#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/Record.h"

namespace platform::sql {

// Record types grouped by namespace name, each namespace in registration order. Code that works
// with tables by name (schema migration, cache loading) finds the record types here. Two
// namespaces may hold different types of the same table name, since they describe different
// databases.
class RecordRegistry {
public:
    // The registry of the process, filled by the game's data layer at start-up.
    static RecordRegistry& Global();

    // Adds T to `nameSpace` unless it is there already; returns T's descriptor. Registering a
    // different type under a table name the namespace already has throws std::logic_error.
    template <RecordClass T>
    const RecordType& Register(const std::string& nameSpace) {
        return Add(nameSpace, RecordTypeOf<T>());
    }
    const RecordType& Add(const std::string& nameSpace, const RecordType& type);

    // Every type of the namespace in registration order; empty for an unknown namespace.
    const std::vector<const RecordType*>& TypesInNamespace(std::string_view nameSpace) const;
    // The type with table name `name` in the namespace, or null.
    const RecordType* Find(std::string_view nameSpace, std::string_view name) const;
    // Namespace names, sorted.
    std::vector<std::string> Namespaces() const;

private:
    std::map<std::string, std::vector<const RecordType*>, std::less<>> namespaces_;
};

}  // namespace platform::sql
