// 3D text from a distance-field atlas: sharp edges at any size and an optional outline.
// @blend alpha
// @cull off
// @zwrite off
// @property _Color color 1 1 1 1
// @property _MainTex texture white
// @property _OutlineColor color 0 0 0 1
// @property _OutlineWidth float 0
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;

void main() {
    float d = texture(_MainTex, vUV).r;
    float w = max(fwidth(d), 1e-4) * 0.75;
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = 0.5 - _OutlineWidth * 0.4;
    float outline = smoothstep(edge - w, edge + w, d);
    vec4 color = _Color * vColor;
    vec3 rgb = mix(_OutlineColor.rgb, color.rgb, fill);
    float a = max(fill, outline * step(0.001, _OutlineWidth)) * color.a;
    if (a < 0.003) discard;
    fragColor = vec4(rgb, a);
}
#endif
