// Glow around bright light, in five full-screen passes over a chain of ever smaller targets:
// 0 box down with the soft-knee threshold "_Filter" (threshold, threshold - knee, 2 knee,
// 0.25 / knee), 1 box down, 2 box up added onto the larger level, 3 the glow times
// "_Intensity" added onto the picture "_SourceTex" (scaled back to white where it passes it,
// keeping its hue), 4 the glow alone.
// @passes 5
// @pass 2 blend additive
// @property _MainTex texture black
// @property _SourceTex texture black
// @property _Filter vector 1 0.5 1 0.5
// @property _Intensity float 1
#include "include/fullscreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _SourceTex;
uniform vec4 _Filter;
uniform float _Intensity;

vec3 Box(vec2 uv, float delta) {
    vec4 o = _MainTex_TexelSize.xyxy * vec2(-delta, delta).xxyy;
    vec3 s = texture(_MainTex, uv + o.xy).rgb + texture(_MainTex, uv + o.zy).rgb +
             texture(_MainTex, uv + o.xw).rgb + texture(_MainTex, uv + o.zw).rgb;
    return s * 0.25;
}

vec3 Prefilter(vec3 c) {
    float brightness = max(c.r, max(c.g, c.b));
    float soft = clamp(brightness - _Filter.y, 0.0, _Filter.z);
    soft = soft * soft * _Filter.w;
    float contribution = max(soft, brightness - _Filter.x) / max(brightness, 0.00001);
    return c * contribution;
}

void main() {
#if PASS == 0
    fragColor = vec4(Prefilter(Box(vUV, 1.0)), 1.0);
#elif PASS == 1
    fragColor = vec4(Box(vUV, 1.0), 1.0);
#elif PASS == 2
    fragColor = vec4(Box(vUV, 0.5), 1.0);
#elif PASS == 3
    vec4 c = texture(_SourceTex, vUV);
    vec3 sum = c.rgb + _Intensity * Box(vUV, 0.5);
    // Past white the whole colour scales down instead of each channel clipping, so a bright
    // orange stays orange rather than turning yellow.
    float peak = max(sum.r, max(sum.g, sum.b));
    fragColor = vec4(peak > 1.0 ? sum / peak : sum, c.a);
#else
    fragColor = vec4(_Intensity * Box(vUV, 0.5), 1.0);
#endif
}
#endif
