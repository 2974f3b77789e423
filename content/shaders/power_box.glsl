// A power box part in "_Color", glowing in that colour by "_Emission" around "_Pos" (world) out
// to "_Rad" world units; with "_Animate" at 1 the glow pulses "_AnimSpeed" times a second.
// @property _Color color 0.22 0.24 0.3 1
// @property _Emission float 1
// @property _Pos vector 0 0 0 0
// @property _Rad float 0.6
// @property _Animate float 0
// @property _AnimSpeed float 1
// @property _Glossiness float 0.45
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Emission;
uniform vec4 _Pos;
uniform float _Rad;
uniform float _Animate;
uniform float _AnimSpeed;
uniform float _Glossiness;

void main() {
    vec3 body = Lighting(_Color.rgb, vWorldPos, vNormal, _Glossiness);
    float dist = distance(vWorldPos, _Pos.xyz);
    // No radius, no glow (and smoothstep needs edges apart).
    float r = max(_Rad, 1e-3), on = step(1e-3, _Rad);
    float fill = (1.0 - smoothstep(r * 0.55, r, dist)) * on;
    float ring = smoothstep(r * 0.35, r * 0.5, dist) * (1.0 - smoothstep(r * 0.5, r * 0.62, dist)) * on;
    float pulse = mix(1.0, 0.3 + 0.7 * (0.5 + 0.5 * cos(_Time.y * _AnimSpeed * 6.2831853)), step(0.5, _Animate));
    vec3 glow = _Color.rgb * (fill * 0.85 + ring * 0.5) * pulse * _Emission;
    fragColor = vec4(body * (1.0 - fill * 0.6 * clamp(_Emission, 0.0, 1.0)) + glow, 1.0);
}
#endif
