// A neon tube of a sign, or neon letters drawn from a distance-field atlas in "_MainTex"
// (a plain mesh samples white and shows as a solid tube).
// Brightness is "_OverallPower" (never below "_MinimumPower") times "_Emission"; "_EditModeMix" blends towards the
// unlit "_EditModeColor"; "_Value" from -1 (no glow) up to 0 widens the halo; "_UseBGColor"
// tints the halo with "_BGColor"; "_HotCore" whitens the thickest part of a lit tube. When "_StartPoint" and "_EndPoint" differ the light fades
// from start to end: "_Rotation" (degrees) turns start - end onto +z about +y, as a rotation
// with positive angles turning +z towards +x.
// @blend premultiplied
// @cull off
// @zwrite off
// @property _Color color 1 0.2 0.75 1
// @property _MainTex texture white
// @property _OverallPower float 1
// @property _EditModeColor color 0 0 0 1
// @property _MinimumPower float 0.1
// @property _EditModeMix float 0
// @property _Value float -0.15
// @property _UseBGColor float 0
// @property _BGColor color 0.2 0.1 0.6 1
// @property _StartPoint vector 0 0 0 0
// @property _EndPoint vector 0 0 0 0
// @property _Rotation float 0
// @property _FadeMinimum float 0.25
// @property _Emission float 1
// @property _HotCore float 0.55
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _OverallPower;
uniform vec4 _EditModeColor;
uniform float _MinimumPower;
uniform float _EditModeMix;
uniform float _Value;
uniform float _UseBGColor;
uniform vec4 _BGColor;
uniform vec4 _StartPoint;
uniform vec4 _EndPoint;
uniform float _Rotation;
uniform float _FadeMinimum;
uniform float _Emission;
uniform float _HotCore;

float Fade() {
    vec3 span = _StartPoint.xyz - _EndPoint.xyz;
    float len = length(span.xz);
    if (len < 1e-4) return 1.0;
    float r = radians(_Rotation);
    vec2 p = vWorldPos.xz - _EndPoint.xz;
    // The component of p along start - end, after turning that direction onto +z.
    float along = -p.x * sin(r) + p.y * cos(r);
    float t = clamp(along / len, 0.0, 1.0);
    return mix(_FadeMinimum, 1.0, t);
}

void main() {
    float d = texture(_MainTex, vUV).r;
    float w = max(fwidth(d), 1e-4) * 0.75;
    float core = smoothstep(0.5 - w, 0.5 + w, d);
    float glowAmount = clamp(1.0 + _Value, 0.0, 1.0);
    float halo = pow(clamp(d / 0.5, 0.0, 1.0), 2.2) * (1.0 - core);

    float power = max(_OverallPower, _MinimumPower) * Fade() * _Emission;
    vec3 lit = _Color.rgb * vColor.rgb;
    // A hot, whiter centre where the tube is thickest, and a rim that catches the light.
    float centre = smoothstep(0.62, 0.95, d) + pow(1.0 - abs(dot(normalize(vNormal), normalize(_WorldSpaceCameraPos - vWorldPos))), 3.0) * 0.3 * step(0.99, d);
    vec3 tube = mix(lit, vec3(1.0), clamp(centre * _HotCore * _OverallPower, 0.0, 0.8)) * power;
    tube = mix(tube, _EditModeColor.rgb, _EditModeMix);
    vec3 haloColor = mix(lit, _BGColor.rgb, _UseBGColor) * halo * glowAmount * power * (1.0 - _EditModeMix);
    fragColor = vec4(tube * core + haloColor, core);
}
#endif
