#pragma once

// GLSL sources of the renderer. Colours arrive in sRGB; lighting is done in linear light and
// written back as sRGB, because the default framebuffer is not an sRGB one everywhere.
namespace platform::render::shaders {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform float uHasTexture;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform float uMetallic;
uniform float uUnlit;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uInnerGlow;
uniform vec4 uInnerGlowColor;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }

float shadowFactor(vec3 n, vec3 l) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, l), 0.0));
    float z = p.z - bias;
    // Four bilinear comparison taps: a 4 x 4 soft edge for the price of four lookups.
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, z));
    return mix(1.0, sum * 0.25, uShadowStrength);
}

void main() {
    vec4 base = uBaseColor;
    if (uHasTexture > 0.5) base *= texture(uTexture, vUv);
    vec3 albedo = toLinear(base.rgb);
    if (uUnlit > 0.5) {
        fragColor = vec4(base.rgb, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(l + v);
    float ndl = max(dot(n, l), 0.0);
    float lit = shadowFactor(n, l);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
    vec3 specColor = mix(vec3(1.0), albedo, uMetallic);
    vec3 color = albedo * (ambient + uLightColor * ndl * lit) + specColor * uLightColor * spec * lit;
    // A cheap room to reflect: bright above, dark below. It gives metal its sheen and lacquer
    // its glancing highlights where the single light gives none.
    vec3 r = reflect(-v, n);
    vec3 room = mix(uAmbientGround * 0.6, uAmbientSky * 2.2, smoothstep(-0.3, 0.7, r.y));
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    color += specColor * room * uSpecular * mix(0.04 + 0.5 * fresnel, 0.9, uMetallic) * mix(1.0, lit, 0.5);
    color += toLinear(uEmission);
    if (uInnerGlow > 0.0) {
        float rim = pow(1.0 - max(dot(n, v), 0.0), 2.0);
        float amount = clamp(uInnerGlow * uInnerGlowColor.a * (0.35 + 0.65 * rim), 0.0, 1.0);
        color = mix(color, toLinear(uInnerGlowColor.rgb), amount);
    }
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), base.a);
}
)";

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Outline layers: the mesh grown about its own centre by a per-axis factor, in one colour.
constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
uniform vec3 uCentre;
uniform vec3 uGrow;
void main() { gl_Position = uMvp * vec4(uCentre + (aPos - uCentre) * uGrow, 1.0); }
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
