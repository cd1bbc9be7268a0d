/*
 * Keeps pointers to record descriptors in one list per namespace and answers lookups by scanning a
 * list in order. The registry does not own the descriptors, so they must outlive their use through
 * it; those from RecordTypeOf are static.
 */
#include "platform/sql/RecordRegistry.h"

#include <stdexcept>

namespace platform::sql {

RecordRegistry& RecordRegistry::Global() {
    static RecordRegistry registry;
    return registry;
}

const RecordType& RecordRegistry::Add(const std::string& nameSpace, const RecordType& type) {
    auto& list = namespaces_[nameSpace];
    // Descriptors are compared by address: adding the same one again changes nothing, while
    // another with the same table name throws.
    for (const RecordType* known : list) {
        if (known->name() != type.name()) continue;
        if (known == &type) return type;
        throw std::logic_error("Record type '" + type.name() + "' is registered twice in '" +
                               nameSpace + "'");
    }
    list.push_back(&type);
    return type;
}

const std::vector<const RecordType*>& RecordRegistry::TypesInNamespace(
    std::string_view nameSpace) const {
    // Gives unknown namespaces a list to refer to without adding an entry to the map.
    static const std::vector<const RecordType*> none;
    auto it = namespaces_.find(nameSpace);
    return it == namespaces_.end() ? none : it->second;
}

const RecordType* RecordRegistry::Find(std::string_view nameSpace, std::string_view name) const {
    for (const RecordType* t : TypesInNamespace(nameSpace)) {
        if (t->name() == name) return t;
    }
    return nullptr;
}

std::vector<std::string> RecordRegistry::Namespaces() const {
    std::vector<std::string> names;
    for (const auto& [name, types] : namespaces_)
        names.push_back(name);
    return names;
}

}  // namespace platform::sql
