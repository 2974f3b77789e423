#include "fuzz.glsl"
