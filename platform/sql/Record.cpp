/*
 * Builds a record type's descriptor and finds its fields by exact, case-sensitive column name.
 */
#include "platform/sql/Record.h"

namespace platform::sql {

RecordType::RecordType(std::string name, std::type_index type, std::vector<Field> fields,
                       std::function<std::shared_ptr<Record>()> create)
    : name_(std::move(name)), type_(type), fields_(std::move(fields)), create_(std::move(create)) {
    // id_ points into fields_, so the lookup runs once that vector is in place.
    id_ = FindField("id");
}

const Field* RecordType::FindField(std::string_view column) const {
    for (const Field& f : fields_) {
        if (f.name == column) return &f;
    }
    return nullptr;
}

}  // namespace platform::sql
