/*
 * Reports a component whose required instance is registered neither in the container it asked nor
 * in that container's parents, giving the component's node path and readable names of both types.
 */
#include "engine/scene/container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace {

// The content's name of a type, or its C++ name for services content never names.
std::string ReadableName(std::type_index type) {
    if (std::string name = TypeRegistry::NameOf(type); !name.empty()) return name;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with free
    // rather than delete. If demangling fails, the raw type_info name is used, so the error still
    // names something.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void Container::Missing(const Component& component, std::type_index type) {
    const std::string typeName = ReadableName(type);
    const std::string componentName = ReadableName(typeid(component));
    throw LoadError(component.node().Path(), "", componentName + " needs a " + typeName +
                                                     ", and no installer of the scene provides one");
}

}  // namespace engine
