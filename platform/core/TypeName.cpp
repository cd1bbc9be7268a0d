/*
 * Turns a runtime type into its bare class name by demangling it and cutting off the namespaces.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string UnqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Strip namespaces, but not inside template arguments.
    std::size_t depth = 0, start = 0;
    // `start` ends up behind the last "::" outside angle brackets: a::Box<b::C> gives Box<b::C>.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>' && depth > 0) --depth;
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
        }
    }
    return name.substr(start);
}

}  // namespace platform
