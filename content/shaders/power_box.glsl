// A power box: a lit body whose top glows in "_GlowColor" around "_Pos" (world) out to "_Rad"
// world units; with "_Animate" at 1 the glow pulses "_AnimSpeed" times a second.
// @property _Color color 0.22 0.24 0.3 1
// @property _GlowColor color 1 0.85 0.2 1
// @property _GlowIntensity float 1
// @property _Pos vector 0 0 0 0
// @property _Rad float 0.6
// @property _Animate float 0
// @property _AnimSpeed float 1
// @property _Glossiness float 0.45
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _GlowColor;
uniform float _GlowIntensity;
uniform vec4 _Pos;
uniform float _Rad;
uniform float _Animate;
uniform float _AnimSpeed;
uniform float _Glossiness;

void main() {
    vec3 body = Lighting(_Color.rgb, vWorldPos, vNormal, _Glossiness);
    float dist = distance(vWorldPos, _Pos.xyz);
    float fill = 1.0 - smoothstep(_Rad * 0.55, max(_Rad, 1e-3), dist);
    float ring = smoothstep(_Rad * 0.35, _Rad * 0.5, dist) * (1.0 - smoothstep(_Rad * 0.5, _Rad * 0.62, dist));
    float pulse = mix(1.0, 0.3 + 0.7 * (0.5 + 0.5 * cos(_Time.y * _AnimSpeed * 6.2831853)), step(0.5, _Animate));
    vec3 glow = _GlowColor.rgb * (fill * 0.85 + ring * 0.5) * pulse * _GlowIntensity;
    fragColor = vec4(body * (1.0 - fill * 0.6) + glow, 1.0);
}
#endif
