/*
 * Hands the command line to the game and returns its exit status.
 */
#include "game/flow/events/composition_root.h"

int main(int argc, char** argv) { return wirecity::RunWirecity(argc, argv); }
