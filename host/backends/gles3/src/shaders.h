/*
 * Holds GLSL source for four programs, each a vertex and fragment pair: lit, depth-only, unlit and
 * overlay. Within a pair, each fragment input must match a vertex output by name and type, or the
 * program does not link. Every string opens with #version straight after the parenthesis, because
 * GLSL ES 3.00 accepts nothing before that line. The overlay pair uses no matrix: pixel x 200 on
 * an 800-wide screen lands at clip x -0.5.
 */
#pragma once
// The renderer's shaders: GLSL ES 3.00, identical on desktop Mesa and Android. Attribute
// locations are fixed so every vertex layout binds the same way:
//   0 position, 1 normal, 2 uv, 3..6 model matrix columns (per instance), 7 colour (unorm bytes).
// Positions and time use highp: llvmpipe runs mediump at full precision and would hide bugs.
namespace host::gles {

// The normal leaves here unnormalised, so a model scaled by 2 doubles its length, and the fragment
// stage restores unit length. Scale applies to the uv before offset: uv 0.5 with scale 2 and
// offset 0.25 gives 1.25.
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in mediump vec3 aNormal;
layout(location = 2) in highp vec2 aUv;
layout(location = 3) in highp vec4 aModel0;
layout(location = 4) in highp vec4 aModel1;
layout(location = 5) in highp vec4 aModel2;
layout(location = 6) in highp vec4 aModel3;
uniform highp mat4 uViewProj;
uniform highp mat4 uLightViewProj;
uniform highp vec4 uUvScaleOffset;
out highp vec4 vLightPos;
out mediump vec3 vNormal;
out highp vec2 vUv;
void main() {
  highp mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  highp vec4 world = model * vec4(aPosition, 1.0);
  // Uniformly scaled objects keep their normals; non-uniform scale bends them slightly.
  vNormal = mat3(model) * aNormal;
  vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
  vLightPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// Shadow() returns 1 (lit) outside the light's volume, so geometry beyond the map is never
// darkened. The bias grows as light grazes the surface, to stop self-shadowing: 0.0006 face on,
// 0.00155 at nDotL 0.5. Two lit taps of four give 0.5, which strength 0.6 turns into a factor of
// 0.7. Only the directional term is scaled, so ambient survives in full shadow. uShadowMap must
// have depth comparison enabled, or sampling it is undefined. Back faces flip the normal and so
// are lit from their own side.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform mediump sampler2D uBaseMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uBaseColor;
uniform vec3 uLightDirection;  // the way the light travels, world space, unit length
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;  // 0: no shadows
uniform float uShadowTexel;
uniform int uLit;
in highp vec4 vLightPos;
in mediump vec3 vNormal;
in highp vec2 vUv;
out vec4 fragColor;

float Shadow(float nDotL) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float bias = mix(0.0025, 0.0006, nDotL);
  // Four taps of the hardware's filtered 2x2 comparison, a texel and a half apart: a soft edge
  // about four texels wide for a quarter of the cost of a 4x4 kernel (phones are fill-bound).
  float t = 1.5 * uShadowTexel;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z - bias));
  return lit * 0.25;
}

void main() {
  vec4 base = texture(uBaseMap, vUv) * uBaseColor;
  if (uLit == 0) {
    fragColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float nDotL = max(dot(n, -uLightDirection), 0.0);
  float shadow = uShadowStrength > 0.0 && nDotL > 0.0 ? mix(1.0, Shadow(nDotL), uShadowStrength) : 1.0;
  vec3 c = base.rgb * (uAmbient + uLightColor * nDotL * shadow);
  fragColor = vec4(c, base.a);
}
)";

// Reads the same position and instance columns as the lit vertex shader and multiplies in the same
// order, so both place a vertex alike under equal matrices.
inline constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 3) in highp vec4 aModel0;
layout(location = 4) in highp vec4 aModel1;
layout(location = 5) in highp vec4 aModel2;
layout(location = 6) in highp vec4 aModel3;
uniform highp mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Empty because depth comes from the rasterised position, yet ES needs a fragment stage to link.
// Nothing is discarded, so transparent texels still write depth.
inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Lines and particles: world-space positions, vertex colours, unlit.
inline constexpr const char* kUnlitVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 2) in highp vec2 aUv;
layout(location = 7) in mediump vec4 aColor;
uniform highp mat4 uViewProj;
uniform highp vec4 uUvScaleOffset;
out highp vec2 vUv;
out mediump vec4 vColor;
void main() {
  vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The three factors multiply, alpha included: white texels and a white base leave the vertex
// colour unchanged.
inline constexpr const char* kUnlitFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uBaseMap;
uniform vec4 uBaseColor;
in highp vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uBaseMap, vUv) * uBaseColor * vColor; }
)";

// The overlay: pixel positions, origin lower left.
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in highp vec2 aPosition;
layout(location = 2) in highp vec2 aUv;
layout(location = 7) in mediump vec4 aColor;
uniform highp vec2 uScreenSize;
out highp vec2 vUv;
out mediump vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Tints the texel by the vertex colour; there is no base colour uniform to set.
inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in highp vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace host::gles
