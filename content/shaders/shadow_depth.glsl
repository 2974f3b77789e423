// Depth only, for the directional light's shadow map.
#include "include/scene.glsl"

#ifdef FRAGMENT
void main() { fragColor = vec4(1.0); }
#endif
