/*
 * Reopens each named library already in the process with RTLD_NODELETE, which forbids unloading
 * it; RTLD_NOLOAD keeps dlopen from loading anything new.
 */
#include "engine/app/loaded_libraries.h"

#include <dlfcn.h>
#include <link.h>

namespace engine {

void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace engine
