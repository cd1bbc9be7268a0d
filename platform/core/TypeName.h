#pragma once

#include <string>
#include <typeinfo>

namespace platform {

// The unqualified class name of a type ("ScrollTable" for ui::ScrollTable), for code that looks
// things up by a type's own name.
std::string UnqualifiedTypeName(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return UnqualifiedTypeName(typeid(T));
}

}  // namespace platform
