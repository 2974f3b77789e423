// A wiring cable that lights up from "_PointPosition" (world) outwards as far as "_Distance"
// world units, shining by "_Emission", with a bright front where the light is travelling.
// @property _Color color 0.2 1 0.9 1
// @property _BaseColor color 0.16 0.17 0.2 1
// @property _PointPosition vector 0 0 0 0
// @property _Distance float 0
// @property _EdgeWidth float 0.35
// @property _Emission float 1
// @property _Glossiness float 0.5
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _BaseColor;
uniform vec4 _PointPosition;
uniform float _Distance;
uniform float _EdgeWidth;
uniform float _Emission;
uniform float _Glossiness;

void main() {
    float dist = distance(vWorldPos, _PointPosition.xyz);
    float lit = 1.0 - smoothstep(_Distance - _EdgeWidth, _Distance, dist);
    float front = lit * smoothstep(_Distance - _EdgeWidth * 2.5, _Distance - _EdgeWidth * 0.5, dist);
    vec3 base = Lighting(_BaseColor.rgb, vWorldPos, vNormal, _Glossiness);
    vec3 glow = (_Color.rgb * 1.15 + vec3(0.6) * front) * max(_Emission, 0.0);
    fragColor = vec4(mix(base, glow, lit), 1.0);
}
#endif
