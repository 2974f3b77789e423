// Soft round sparks that add their light; the colour comes with each particle.
// @blend additive
// @cull off
// @zwrite off
// @property _Color color 1 1 1 1
// @property _Intensity float 1.4
#include "include/scene.glsl"

#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Intensity;

void main() {
    float r = length(vUV * 2.0 - 1.0);
    float core = 1.0 - smoothstep(0.0, 0.35, r);
    float glow = pow(1.0 - clamp(r, 0.0, 1.0), 2.0);
    vec4 c = _Color * vColor;
    vec3 light = (c.rgb * glow + vec3(core) * 0.6) * c.a * _Intensity;
    fragColor = vec4(light, 1.0);
}
#endif
