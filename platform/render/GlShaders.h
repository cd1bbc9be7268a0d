#pragma once

// GLSL sources of the renderer. Colours arrive in sRGB; lighting is done in linear light and
// written back as sRGB, because the default framebuffer is not an sRGB one everywhere.
namespace platform::render::shaders {

// Lighting is worked out per vertex and only texture, shadow and colour per pixel: on a
// software rasteriser the pixels are the cost, and the meshes are fine enough (flat faces light
// evenly under a directional light) for the difference not to show.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iGlow;
layout(location = 8) in vec4 iNormal0;
layout(location = 9) in vec4 iNormal1;
layout(location = 10) in vec4 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform float uMetallic;
out vec2 vUv;
out vec3 vShadow;  // shadow-map coordinates, biased
#ifdef TEXTURED
out vec3 vDiffuseBase;  // light on the albedo that shadows leave
out vec3 vDiffuseLit;   // light on the albedo that shadows take
#endif
out vec3 vBase;  // colour that shadows leave
out vec3 vLit;   // colour that shadows take
invariant gl_Position;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - world.xyz);
    vec3 h = normalize(l + v);
    float ndl = max(dot(n, l), 0.0);
    float spec = pow(max(dot(n, h), 0.0), uShininess) * uSpecular * step(0.0001, ndl);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A cheap room to reflect: bright above, dark below. It gives metal its sheen and lacquer
    // its glancing highlights where the single light gives none.
    float facing = 1.0 - max(dot(n, v), 0.0);
    float f2 = facing * facing;
    float fresnel = f2 * f2 * facing;
    float up = clamp(reflect(-v, n).y + 0.3, 0.0, 1.0);
    vec3 room = mix(uAmbientGround * 0.6, uAmbientSky * 2.2, up) *
                (uSpecular * mix(0.04 + 0.5 * fresnel, 0.9, uMetallic));
    // Gamma 2 rather than 2.2: the same look within a few levels, far cheaper per pixel.
    vec3 albedo = uBaseColor.rgb * uBaseColor.rgb;
    vec3 specColor = mix(vec3(1.0), albedo, uMetallic);
    vec3 emission = uEmission * uEmission;
    // An inner glow mixes the colour toward its own, more at glancing angles. The mix is linear
    // in the colour, so it is folded into what the pixels are handed: a glow costs them nothing,
    // and needs no shader of its own.
    float glow = clamp(iGlow.a * (0.35 + 0.65 * f2), 0.0, 1.0);
    float keep = 1.0 - glow;
    vec3 glowColor = iGlow.rgb * iGlow.rgb * glow;
#ifdef TEXTURED
    // The texture's colour is only known per pixel: hand over the light, not the colour.
    vDiffuseBase = albedo * ambient * keep;
    vDiffuseLit = albedo * uLightColor * ndl * keep;
    vBase = (room * 0.5 + emission) * keep + glowColor;
    vLit = (uLightColor * spec + room * 0.5) * keep;
#else
    vBase = (albedo * ambient + specColor * room * 0.5 + emission) * keep + glowColor;
    vLit = (albedo * uLightColor * ndl + specColor * (uLightColor * spec + room * 0.5)) * keep;
#endif
    vUv = aUv;
    vec4 s = uLightViewProj * world;  // orthographic: w is 1
    vShadow = vec3(s.xy * 0.5 + 0.5, s.z * 0.5 + 0.5 - (0.0015 + 0.003 * (1.0 - ndl)));
    gl_Position = uViewProj * world;
}
)";

// Variants are compiled with TEXTURED, SHADOWED and UNLIT defined or not: a software
// rasteriser runs both sides of a branch, so what a material lacks must not be in its code.
// Lighting is worked out per vertex and only texture, shadow and the sum per pixel: the pixels
// are the cost, and the meshes are fine enough (flat faces light evenly under a directional
// light) for the difference not to show.
constexpr const char* kLitFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vShadow;
#ifdef TEXTURED
in vec3 vDiffuseBase;
in vec3 vDiffuseLit;
#endif
in vec3 vBase;
in vec3 vLit;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

void main() {
#ifdef UNLIT
    vec4 base = uBaseColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    fragColor = base;
#else
#ifdef SHADOWED
    // One bilinear comparison: a soft edge one shadow-map texel wide.
    float lit = 1.0 - uShadowStrength + uShadowStrength * texture(uShadowMap, vShadow);
#else
    float lit = 1.0;
#endif
    float alpha = uBaseColor.a;
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    alpha *= t.a;
    vec3 color = (t.rgb * t.rgb) * (vDiffuseBase + vDiffuseLit * lit) + vBase + vLit * lit;
#else
    vec3 color = vBase + vLit * lit;
#endif
    fragColor = vec4(sqrt(min(color, vec3(1.0))), alpha);
#endif
}
)";

// Depth only: the shadow map, and the camera's depth written before shading so each pixel is
// shaded once. The position must match the lit shader's to the bit, hence the same expression
// and `invariant`.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Outline layers: the mesh grown about its own centre by a per-axis factor, in one colour.
constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform vec3 uGrow;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(uCentre + (aPos - uCentre) * uGrow, 1.0));
}
)";

constexpr const char* kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProj;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = clamp(aSize * uPixelsPerUnit / max(gl_Position.w, 1e-4), 1.0, 64.0);
    vColor = aColor;
}
)";

constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 d = gl_PointCoord * 2.0 - 1.0;
    float r2 = dot(d, d);
    if (r2 > 1.0) discard;
    float core = exp(-r2 * 4.0);
    // Additive: the hot centre goes toward white.
    fragColor = vec4(mix(vColor.rgb, vec3(1.0), core * 0.6) * core * vColor.a, 1.0);
}
)";

constexpr const char* kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kCanvasFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace platform::render::shaders
