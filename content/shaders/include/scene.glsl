// Matrices, lights and shadows shared by the scene shaders, and their common vertex stage.
// What is the same for every draw of a view comes in one uniform buffer, sent once a view.
layout(std140) uniform Frame {
    mat4 _MatrixVP;
    mat4 _ShadowMatrix;
    vec4 _Time;  // (t / 20, t, 2 t, 3 t) in seconds of game time
    vec3 _WorldSpaceCameraPos;
    vec3 _LightDir;  // towards the directional light
    vec3 _LightColor;
    vec3 _AmbientColor;
    int _PointLightCount;
    vec4 _PointLightPos[8];    // position, range
    vec4 _PointLightColor[8];  // colour times intensity
};
uniform mat4 _ObjectToWorld;
uniform mat3 _NormalMatrix;

#ifdef VERTEX
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec4 inColor;
out vec3 vWorldPos;
out vec3 vObjectPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
#ifdef INSTANCING
// Each copy of an instanced draw brings its matrix and its shader's per-copy floats.
layout(location = 4) in mat4 inInstanceToWorld;
layout(location = 8) in vec4 inInstanceProperties;
flat out vec4 vInstanceProperties;
#endif

void main() {
#ifdef INSTANCING
    vec4 world = inInstanceToWorld * vec4(inPosition, 1.0);
    vNormal = transpose(inverse(mat3(inInstanceToWorld))) * inNormal;
    vInstanceProperties = inInstanceProperties;
#else
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    vNormal = _NormalMatrix * inNormal;
#endif
    vWorldPos = world.xyz;
    vObjectPos = inPosition;
    vUV = inUV;
    vColor = inColor;
    gl_Position = _MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec3 vWorldPos;
in vec3 vObjectPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
#ifdef INSTANCING
flat in vec4 vInstanceProperties;
#endif
layout(location = 0) out vec4 fragColor;

uniform sampler2DShadow _ShadowMap;
uniform float _ShadowStrength;     // 0 where the renderer receives no shadows

float ShadowAttenuation(vec3 worldPos, vec3 n) {
    if (_ShadowStrength <= 0.0) return 1.0;
    vec4 p = _ShadowMatrix * vec4(worldPos + n * 0.03, 1.0);
    vec3 c = p.xyz / p.w;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(_ShadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(_ShadowMap, vec3(c.xy + vec2(float(x), float(y)) * texel * 1.5, c.z - 0.0008));
        }
    }
    return mix(1.0, lit / 9.0, _ShadowStrength);
}

// Diffuse and a soft highlight from the directional light and the point lights.
vec3 Lighting(vec3 albedo, vec3 worldPos, vec3 normal, float gloss) {
    vec3 n = normalize(normal);
    vec3 v = normalize(_WorldSpaceCameraPos - worldPos);
    float shininess = mix(8.0, 96.0, gloss);
    vec3 light = _AmbientColor * albedo;
    float shadow = ShadowAttenuation(worldPos, n);
    float nl = max(dot(n, _LightDir), 0.0);
    vec3 h = normalize(_LightDir + v);
    light += _LightColor * shadow * (albedo * nl + gloss * 0.5 * pow(max(dot(n, h), 0.0), shininess) * step(0.0, nl));
    for (int i = 0; i < 8; ++i) {
        if (i >= _PointLightCount) break;
        vec3 d = _PointLightPos[i].xyz - worldPos;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / _PointLightPos[i].w, 0.0, 1.0);
        fall *= fall;
        float pl = max(dot(n, l), 0.0);
        vec3 ph = normalize(l + v);
        light += _PointLightColor[i].rgb * fall * (albedo * pl + gloss * 0.5 * pow(max(dot(n, ph), 0.0), shininess));
    }
    return light;
}
#endif
