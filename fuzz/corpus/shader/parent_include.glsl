#include "../x.glsl"
