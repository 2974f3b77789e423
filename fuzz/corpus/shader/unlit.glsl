// Colour times texture, no light: markers, interface images.
// @blend alpha
// @cull off
// @property _Color color 1 1 1 1
// @property _MainTex texture white
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;

void main() {
    fragColor = _Color * vColor * texture(_MainTex, vUV * _MainTex_ST.xy + _MainTex_ST.zw);
}
#endif
