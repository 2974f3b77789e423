#pragma once

namespace engine {

// The GL driver (Mesa) keeps some allocations until the process ends and is unloaded when the
// last GL window closes, after which the leak checker cannot name its frames. Called while a
// context exists, this keeps every library loaded so far in memory for the rest of the run, so
// tests/lsan_suppressions.txt can skip the driver's own allocations by library name.
void PinLoadedLibraries();

}  // namespace engine
