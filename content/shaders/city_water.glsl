// Harbour water at night: slow ripples, and streaks of warm light trembling on them as the
// quay's and the boats' lights reflect; a lit parcel ("_GradientFill" 1) throws more light on it.
// @property _Color color 0.05 0.16 0.27 1
// @property _LitColor color 1 0.75 0.4 1
// @property _GradientFill float 0
// @property _Glossiness float 0.5
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _LitColor;
uniform float _GradientFill;
uniform float _Glossiness;

void main() {
    vec2 p = vWorldPos.xz;
    float t = _Time.y;
    float ripple = sin(p.x * 2.3 + t * 1.1) * sin(p.y * 5.1 - t * 1.7) + 0.5 * sin((p.x + p.y) * 7.0 + t * 2.3);
    vec3 n = normalize(vec3(ripple * 0.02, 1.0, ripple * 0.015));
    vec3 base = Lighting(_Color.rgb, vWorldPos, n, _Glossiness);
    float streak = pow(max(sin(p.x * 1.7 + 0.4 * sin(p.y * 3.0 + t)), 0.0), 10.0);
    float broken = smoothstep(0.2, 0.9, 0.5 + 0.5 * sin(p.y * 9.0 + ripple * 3.0 - t * 2.0));
    float crest = smoothstep(0.8, 1.4, ripple);
    vec3 glints = _LitColor.rgb * (streak * broken * (0.1 + 0.5 * _GradientFill) + crest * 0.04);
    fragColor = vec4(base + glints, 1.0);
}
#endif
