#pragma once

namespace wirecity {

// The game's main: the engine's application with the game's services, from the loader scene.
int RunWirecity(int argc, char** argv);

}  // namespace wirecity
