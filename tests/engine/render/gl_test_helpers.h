#pragma once
#include <dlfcn.h>
#include <link.h>

namespace engine::testing {

// The GL driver (Mesa) keeps some allocations until the process ends and is unloaded when the
// last GL window closes, after which the leak checker cannot name its frames. Called while a
// context exists, this keeps every library loaded so far in memory for the rest of the run, and
// tests/lsan_suppressions.txt can skip the driver's own allocations by library name.
inline void PinGraphicsDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace engine::testing
