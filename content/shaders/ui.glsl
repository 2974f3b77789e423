// The interface: pictures and plain colours with rounded corners, and texts from a font's
// distance-field atlas, in window pixels over the 3D picture.
// @blend alpha
// @cull off
// @zwrite off
// @property _MainTex texture white
#ifdef VERTEX
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec4 inShape;
layout(location = 4) in vec2 inLocal;
uniform vec2 _Viewport;
uniform float _CanvasScale;  // window pixels per canvas unit
uniform float _FlipV;        // 1 for pictures, stored bottom row first
out vec2 vUV;
out vec4 vColor;
out vec4 vShape;
out vec2 vLocal;
void main() {
    vec2 pixels = inPosition * _CanvasScale;
    gl_Position = vec4(pixels / _Viewport * 2.0 - 1.0, 0.0, 1.0);
    vUV = vec2(inUV.x, mix(inUV.y, 1.0 - inUV.y, _FlipV));
    vColor = inColor;
    vShape = inShape;
    vLocal = inLocal;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 vUV;
in vec4 vColor;
in vec4 vShape;  // x: 1 for a glyph; y: corner radius; zw: half size of the shape
in vec2 vLocal;
layout(location = 0) out vec4 fragColor;
void main() {
    if (vShape.x > 0.5) {
        float d = texture(_MainTex, vUV).r;
        float w = max(fwidth(d) * 0.7, 0.001);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
        return;
    }
    vec4 color = texture(_MainTex, vUV) * vColor;
    float radius = min(vShape.y, min(vShape.z, vShape.w));
    if (radius > 0.0) {
        vec2 q = abs(vLocal) - vShape.zw + radius;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - outside / max(fwidth(outside), 0.0001), 0.0, 1.0);
    }
    fragColor = color;
}
#endif
