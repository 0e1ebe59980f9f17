#pragma once
// Full type names as the rest of the system prints them: namespaces joined with dots
// ("Backend.AlbumsConroller").

#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return DemangledTypeName(typeid(T));
}

}  // namespace engine
