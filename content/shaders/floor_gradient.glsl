// The stage floor: lit, with shadows, coloured from "_ColorA" at "_Start" to "_ColorB" at "_End".
// Linear: "_Start" and "_End" are world positions and "_Rotation" (radians) turns end - start
// onto -z about +y, positive angles turning +z towards +x. With "_RADIAL" the colour runs
// outwards from "_Start" to the distance of "_End", both in the floor's own space.
// @keywords _RADIAL
// @property _ColorA color 0.98 0.72 0.52 1
// @property _ColorB color 0.45 0.55 0.95 1
// @property _Start vector 0 0 0 0
// @property _End vector 0 0 10 0
// @property _Rotation float 3.14159265
// @property _Glossiness float 0.15
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _ColorA;
uniform vec4 _ColorB;
uniform vec4 _Start;
uniform vec4 _End;
uniform float _Rotation;
uniform float _Glossiness;

void main() {
    float t;
#ifdef _RADIAL
    float reach = max(distance(_End.xz, _Start.xz), 1e-4);
    t = distance(vObjectPos.xz, _Start.xz) / reach;
#else
    float reach = max(distance(_End.xz, _Start.xz), 1e-4);
    vec2 p = vWorldPos.xz - _Start.xz;
    // Turned by _Rotation, the direction from start to end points along -z.
    float turnedZ = -p.x * sin(_Rotation) + p.y * cos(_Rotation);
    t = -turnedZ / reach;
#endif
    t = smoothstep(0.0, 1.0, clamp(t, 0.0, 1.0));
    vec3 albedo = mix(_ColorA.rgb, _ColorB.rgb, t);
    fragColor = vec4(Lighting(albedo, vWorldPos, vNormal, _Glossiness), 1.0);
}
#endif
