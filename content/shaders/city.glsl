// City buildings, props and grounds. Buildings fill with "_LitColor" from the ground up to
// "_GradientFill" times "_StartPoint" (the world height of their top) and shine by
// "_GlowIntensity"; "_GroundLitAmount" lights their foot; grounds shine by "_LitState" (0 dark,
// 0.5 half, 1 lit). "_Windows" 1 draws rows of windows on the walls, a few of them lit.
// @property _Color color 0.3 0.32 0.4 1
// @property _LitColor color 1 0.78 0.35 1
// @property _StartPoint float 3
// @property _GlowIntensity float 0
// @property _GradientFill float 0
// @property _GroundLitAmount float 0
// @property _GroundColor color 0.55 0.9 1 1
// @property _LitState float 0
// @property _Glossiness float 0.2
// @property _Windows float 0
// @instanced _StartPoint _GlowIntensity _GradientFill _GroundLitAmount
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _LitColor;
#ifdef INSTANCING
#define _StartPoint vInstanceProperties.x
#define _GlowIntensity vInstanceProperties.y
#define _GradientFill vInstanceProperties.z
#define _GroundLitAmount vInstanceProperties.w
#else
uniform float _StartPoint;
uniform float _GlowIntensity;
uniform float _GradientFill;
uniform float _GroundLitAmount;
#endif
uniform vec4 _GroundColor;
uniform float _LitState;
uniform float _Glossiness;
uniform float _Windows;

// Windows on walls: 1 inside a pane, and whether that pane's light is on (one in three).
vec2 WindowPane(vec3 worldPos, vec3 normal) {
    if (abs(normal.y) > 0.5) return vec2(0.0);
    float u = abs(normal.x) > abs(normal.z) ? worldPos.z : worldPos.x;
    vec2 cell = vec2(u * 1.4, worldPos.y * 1.1);
    vec2 f = fract(cell);
    float pane = step(0.3, f.x) * step(f.x, 0.7) * step(0.35, f.y) * step(f.y, 0.8) * step(0.6, worldPos.y);
    float on = step(0.66, fract(sin(dot(floor(cell), vec2(12.9898, 78.233))) * 43758.5453));
    return vec2(pane, on);
}

void main() {
    vec3 base = Lighting(_Color.rgb, vWorldPos, vNormal, _Glossiness);
    vec2 pane = WindowPane(vWorldPos, normalize(vNormal)) * _Windows;
    base = mix(base, base * 0.45 + _LitColor.rgb * 0.55 * pane.y, pane.x);
    float fillHeight = _StartPoint * _GradientFill;
    float filled = (1.0 - smoothstep(fillHeight - 0.4, fillHeight, vWorldPos.y)) * step(0.001, _GradientFill);
    float rows = 0.75 + 0.25 * step(0.5, fract(vWorldPos.y * 2.0));
    // The fill alone reads as lit (props switch only it); the glow intensity brightens it more.
    vec3 glow = _LitColor.rgb * filled * rows * (0.7 + 0.6 * _GlowIntensity) * (1.0 + 0.9 * pane.x);
    float foot = exp(-max(vWorldPos.y, 0.0) * 2.0) * _GroundLitAmount;
    vec3 ground = _GroundColor.rgb * (foot + 0.6 * _LitState);
    fragColor = vec4(base * (1.0 - filled * 0.3) + glow + ground, 1.0);
}
#endif
