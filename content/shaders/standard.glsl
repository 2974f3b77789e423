// The lit surface of most objects: colour times "_MainTex" (tiled by its scale and offset),
// a highlight breathing in its own colour while "_Animate" is 1, a red warning blink with "_WARNINGBLINK_ON",
// and a glow in its own colour of "_Emission" (a lamp: scaled by its brightness "_Master").
// @keywords _WARNINGBLINK_ON
// @property _Color color 1 1 1 1
// @property _MainTex texture white
// @property _Glossiness float 0.35
// @property _Animate float 0
// @property _KeepHue float 0
// @property _PulseSpeed float 6
// @property _WarningColor color 1 0.12 0.08 1
// @property _Emission float 0
// @property _Master float 1
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float _Glossiness;
uniform float _Animate;
uniform float _PulseSpeed;
uniform float _KeepHue;
uniform vec4 _WarningColor;
uniform float _Emission;
uniform float _Master;

void main() {
    vec4 albedo = _Color * vColor * texture(_MainTex, vUV * _MainTex_ST.xy + _MainTex_ST.zw);
    vec3 color = Lighting(albedo.rgb, vWorldPos, vNormal, _Glossiness);
#ifdef _WARNINGBLINK_ON
    float blink = step(0.5, fract(_Time.y * 2.5));
    color = mix(color, _WarningColor.rgb, blink * 0.85);
#endif
    color += albedo.rgb * _Emission * _Master;
    // The highlight breathes in the surface's own hue at full brightness, so even a dark cable
    // brightens without turning white, which is a colour of power too.
    float pulse = 0.5 + 0.5 * sin(_Time.y * _PulseSpeed);
    vec3 hue = albedo.rgb / max(max(albedo.r, max(albedo.g, albedo.b)), 1e-3);
    color += hue * _Animate * (0.1 + 0.35 * pulse);
    // With "_KeepHue" a colour past full brightness scales down as a whole, so a lit orange stays
    // orange instead of clipping towards yellow; without it, light above 1 is left for a bloom.
    color /= mix(1.0, max(1.0, max(color.r, max(color.g, color.b))), _KeepHue);
    fragColor = vec4(color, albedo.a);
}
#endif
