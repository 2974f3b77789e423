// Copies "_MainTex" over the whole target.
// @property _MainTex texture white
#include "include/fullscreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUV); }
#endif
