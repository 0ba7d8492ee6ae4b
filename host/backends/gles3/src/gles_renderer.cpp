/*
 * Submits a frame's draw list to OpenGL ES 3.0 and keeps the GPU copies it needs. Initialize has
 * to succeed before the first Render. Render has the list built, then draws shadows, opaque
 * meshes, transparent meshes with lines and particles, and last the overlay. Meshes and textures
 * are uploaded when a draw first needs them and again when their version changes; copies whose
 * source is gone are purged from time to time. The passes share GL state, so each sets what it
 * depends on.
 */
#include "host_backends/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/core/mathf.h"
#include "host/core/matrix4x4.h"
#include "host/render/draw_list.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/render_scene.h"
#include "host/render/texture.h"
#include "shaders.h"

namespace host {
namespace {

// Attribute slots shared by all vertex arrays here. Nothing binds attribute names before linking,
// so the shaders' layout locations have to match these numbers.
constexpr GLuint kLocPosition = 0;
constexpr GLuint kLocNormal = 1;
constexpr GLuint kLocUv = 2;
// A 4x4 matrix attribute fills four slots, one per column, so the next free slot is 7.
constexpr GLuint kLocModel = 3;  // 3..6
constexpr GLuint kLocColor = 7;

// Returns 0 on failure, with the compiler's message in `error` and the shader already deleted. A
// message longer than the buffer is cut off.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A linked program with a cache of its uniform locations. It does not delete itself: Impl's
// destructor does, including after a failed link, because id is set before linking.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;

  Status Build(const char* vs, const char* fs, const char* name) {
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (v == 0) return Status::Fail("render.shader", std::string(name) + " vertex shader: " + error);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (f == 0) {
      glDeleteShader(v);
      return Status::Fail("render.shader", std::string(name) + " fragment shader: " + error);
    }
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // GL only marks an attached shader for deletion, so both live on until the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      return Status::Fail("render.shader", std::string(name) + " link: " + log);
    }
    return Status::Ok();
  }
  // Asks GL once per name. A name the program does not use gives -1, which is cached as well, and
  // GL ignores uniform calls with location -1.
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
};

// GPU copy of one mesh. `source` tells whether the mesh still exists, and `version` which state of
// it was uploaded.
struct GpuMesh {
  Ref<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    GLsizei first = 0;  // in indices
    GLsizei count = 0;
  };
  std::vector<Range> subMeshes;
};

struct GpuTexture {
  Ref<Texture> source;
  std::uint64_t version = 0;
  GLuint id = 0;
};

// seq grows with each registration and keeps sources of equal order in the order they were added.
struct OverlayEntry {
  OverlaySource* source;
  int order;
  std::uint64_t seq;
};

// A vertex array over a vertex and an index buffer that are refilled every frame. V holds
// `position` (2 or 3 floats), `uv` and a Color32 `color`.
struct StreamBuffers {
  GLuint vao = 0, vbo = 0, ibo = 0;

  template <class V>
  void Create() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is part of the vertex array, so it must be made while that is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(V));
    // Taken from the vertex type: an 8-byte position gives 2 components, a 12-byte one gives 3.
    const auto positionSize = static_cast<GLint>(sizeof(V::position) / sizeof(float));
    glEnableVertexAttribArray(kLocPosition);
    glVertexAttribPointer(kLocPosition, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V, position)));
    glEnableVertexAttribArray(kLocUv);
    glVertexAttribPointer(kLocUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(kLocColor);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kLocColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V, color)));
    glBindVertexArray(0);
  }
  // Replaces both buffers' contents and leaves the vertex array bound for the draws.
  template <class V>
  void Upload(const std::vector<V>& vertices, const std::vector<std::uint32_t>& indices) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // A full glBufferData lets the driver hand out new storage instead of waiting for draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
  }
  // GL ignores the name 0, so this also works when Create never ran.
  void Free() const {
    const GLuint buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
  }
};

}  // namespace

// Everything the renderer owns in GL, plus the scratch of a frame. Its methods assume a current
// context.
struct GlesRenderer::Impl {
  World& world;
  RenderScene& scene;
  Program lit, depth, unlit, overlay;
  GLuint instanceVbo = 0;
  StreamBuffers dynamicBuffers;  // lines and particles (LineVertex)
  StreamBuffers overlayBuffers;  // the overlay (OverlayVertex)
  GLuint shadowFbo = 0, shadowTex = 0;
  // The size asked for; shadowTexSize is the size the texture has now. MakeShadowMap brings the
  // two together.
  int shadowSize = 2048;
  int shadowTexSize = 0;
  GLuint whiteTex = 0;
  std::shared_ptr<Texture> particleTexture;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  DrawListBuilder drawList;  // what the frame draws; this renderer only submits it
  std::vector<OverlayEntry> overlaySources;
  // Per-frame scratch, kept so a frame reuses last frame's capacity.
  std::vector<OverlayEntry> overlayWalk;  // overlaySources may change while sources build
  std::uint64_t overlaySeq = 0;
  OverlayDrawList overlayList;
  std::uint64_t frame = 0;
  bool reportedGlError = false;

  Impl(World& w, RenderScene& s) : world(w), scene(s) {}

  // Also runs after an Initialize that stopped halfway, since GL ignores names that are still 0.
  // The particle spot's GPU copy is in `textures` like any other and goes with that loop.
  ~Impl() {
    for (auto& [k, m] : meshes) FreeMesh(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &instanceVbo);
    dynamicBuffers.Free();
    overlayBuffers.Free();
    glDeleteTextures(1, &whiteTex);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &shadowFbo);
    for (Program* p : {&lit, &depth, &unlit, &overlay}) glDeleteProgram(p->id);
  }

  static void FreeMesh(const GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // Makes the shadow texture and framebuffer, or resizes them when shadowSize has changed;
  // otherwise it returns at once, so calling it each frame costs little. A resize keeps the same
  // GL names. It leaves the default framebuffer bound.
  void MakeShadowMap() {
    if (shadowTexSize == shadowSize && shadowTex != 0) return;
    if (shadowTex == 0) glGenTextures(1, &shadowTex);
    if (shadowFbo == 0) glGenFramebuffers(1, &shadowFbo);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the result of a depth comparison instead of the depth. ES 3.0 needs
    // this mode for linear filtering of a depth texture, which can then blend neighbouring results
    // into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("render.shadow_map: the shadow framebuffer is incomplete; shadows are off");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowTexSize = shadowSize;
  }

  // Returns the GPU copy of the mesh, uploading it first if it is new or changed. The pointer
  // stays valid while other meshes are added, because unordered_map does not move its elements,
  // but not past a Purge that removes the entry.
  GpuMesh* Upload(Mesh& mesh) {
    GpuMesh& g = meshes[&mesh];
    // The key is only an address, which a new mesh may reuse after an old one is gone. Comparing
    // `source` as well catches that case, and the mesh is uploaded again.
    if (g.source.Get() == &mesh && g.version == mesh.version()) return g.vao != 0 ? &g : nullptr;
    if (g.vao == 0) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.source.Reset(&mesh);
    g.version = mesh.version();
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& t = mesh.uv();
    std::vector<float> data;
    // Eight floats per vertex: position 3, normal 3, uv 2. That makes a stride of 32 bytes, with
    // the normal at byte 12 and the uv at byte 24.
    data.reserve(v.size() * 8);
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Normals and uvs may be fewer than the vertices; missing ones become up and zero, so the
      // arrays are not read past their end.
      const Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
      const Vector2 uv = i < t.size() ? t[i] : Vector2::Zero();
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    std::vector<std::uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto& tri = mesh.GetTriangles(s);
      // Submeshes share one index buffer, one after the other: with 36 and 6 indices the ranges
      // are (0, 36) and (36, 6). DrawBatches relies on this to draw a whole mesh in one call.
      g.subMeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(tri.size())});
      indices.insert(indices.end(), tri.begin(), tri.end());
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Bound before the index buffer, because the vertex array records that binding and the
    // attribute pointers below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(kLocPosition);
    glVertexAttribPointer(kLocPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kLocNormal);
    glVertexAttribPointer(kLocNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kLocUv);
    glVertexAttribPointer(kLocUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return &g;
  }

  // Returns the GL name for a texture, uploading it when new or changed; null or empty textures
  // give plain white. An upload binds to whichever texture unit is active, and a cached texture is
  // not bound at all, so callers select the unit first and bind the result themselves.
  GLuint TextureId(const Texture* texture) {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return whiteTex;
    GpuTexture& g = textures[texture];
    if (g.source.Get() == texture && g.version == texture->version()) return g.id;
    if (g.id == 0) glGenTextures(1, &g.id);
    // Ref takes a non-const pointer; the texture is not changed here.
    g.source.Reset(const_cast<Texture*>(texture));
    g.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    const bool linear = texture->filter == TextureFilter::Linear;
    if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter is chosen only when the levels were generated above. Without them the
    // texture would be incomplete and would not sample properly.
    const GLint minFilter = texture->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                             : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
  }

  // Drops GPU copies of meshes and textures that no longer exist.
  void Purge() {
    std::erase_if(meshes, [](const auto& entry) {
      // GpuMesh has no destructor, so its GL names have to be released before the entry is erased.
      if (entry.second.source) return false;
      FreeMesh(entry.second);
      return true;
    });
    std::erase_if(textures, [](const auto& entry) {
      if (entry.second.source) return false;
      glDeleteTextures(1, &entry.second.id);
      return true;
    });
  }

  // Binds the per-instance model matrices starting at `firstMatrix` of instanceVbo.
  static void BindInstances(std::size_t firstMatrix) {
    // ES 3.0 has no base-instance draw, so the pointers themselves are moved to the batch's first
    // matrix. A matrix takes 64 bytes: for firstMatrix 2, column 1 starts at (2 * 16 + 4) * 4 =
    // 144. The pointers go into the bound vertex array, so the mesh's must be bound.
    const GLsizei stride = 16 * sizeof(float);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kLocModel + c);
      glVertexAttribPointer(kLocModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>((firstMatrix * 16 + c * 4) * sizeof(float)));
      // Divisor 1 advances the matrix once per instance instead of once per vertex.
      glVertexAttribDivisor(kLocModel + c, 1);
    }
  }
  // Gives a whole draw one model matrix. With the arrays disabled the shader reads the constant
  // values; they have to be disabled each time because an earlier instanced draw may have left
  // them enabled in this mesh's vertex array.
  static void SetConstantModel(const Matrix4x4& m) {
    for (GLuint c = 0; c < 4; ++c) {
      glDisableVertexAttribArray(kLocModel + c);
      glVertexAttrib4fv(kLocModel + c, &m.m[c * 4]);
    }
  }

  // Sets the base map, colour, uv transform and culling. The program must already be in use, since
  // glUniform calls act on the current one.
  void SetMaterial(Program& p, const Material& m) {
    // Unit 0 is selected before TextureId, which may bind while uploading; otherwise it could
    // replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(m.baseMap.get()));
    glUniform1i(p.U("uBaseMap"), 0);
    glUniform4f(p.U("uBaseColor"), m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
    glUniform4f(p.U("uUvScaleOffset"), m.baseMapScale.x, m.baseMapScale.y, m.baseMapOffset.x, m.baseMapOffset.y);
    if (m.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
  }

  // Uploads every pass's model matrices (DrawList::instances) into instanceVbo.
  void UploadInstances(const DrawList& list) const {
    const auto bytes = static_cast<GLsizeiptr>(list.instances.size() * sizeof(Matrix4x4));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Allocating without data first lets the driver supply new storage while earlier draws still
    // use the old one.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.instances.data());
  }

  // Draws a list of mesh batches into the bound framebuffer with program p, which the caller has
  // put in use with its pass-wide uniforms set. With instancing on, UploadInstances must have run
  // for this list. The shadow pass sets materials to false, which skips material and
  // shadow-strength uniforms. drawCounter is the statistic that receives the draw calls.
  void DrawBatches(const DrawList& list, const std::vector<MeshDraw>& draws, Program& p, bool instancing,
                   bool materials, RenderStats& stats, int& drawCounter) {
    for (const MeshDraw& d : draws) {
      GpuMesh* g = Upload(*d.mesh);
      if (g == nullptr || d.subMesh >= static_cast<int>(g->subMeshes.size()) || g->subMeshes.empty()) continue;
      // A negative subMesh starts from the first range, which the whole-mesh case below then
      // extends.
      auto range = g->subMeshes[static_cast<std::size_t>(std::max(d.subMesh, 0))];
      if (d.subMesh == MeshDraw::kWholeMesh) {
        // The submeshes' index ranges follow each other from the first.
        range.count = 0;
        for (const auto& r : g->subMeshes) range.count += r.count;
      }
      // A run of the static batch: part of its submesh.
      if (d.firstIndex >= static_cast<std::uint32_t>(range.count)) continue;
      // firstIndex counts from the start of the submesh. With a range of first 100 and count 60, a
      // run of 36 from index 48 starts at 148 and is cut to the 12 indices left.
      range.first += static_cast<GLsizei>(d.firstIndex);
      range.count = std::min(range.count - static_cast<GLsizei>(d.firstIndex), static_cast<GLsizei>(d.indexCount));
      if (range.count == 0) continue;
      if (materials) {
        SetMaterial(p, *d.material);
        glUniform1i(p.U("uLit"), d.material->lit ? 1 : 0);
      }
      // Switches shadows off for this batch only. The uniform keeps its value in the program, so
      // it is put back after the draw, or later batches would lose their shadows too.
      if (materials && !d.receiveShadows) glUniform1f(p.U("uShadowStrength"), 0.0f);
      glBindVertexArray(g->vao);
      // GL takes a byte offset into the bound index buffer here, passed as a pointer.
      const void* offset = reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t));
      if (instancing) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        BindInstances(d.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset,
                                static_cast<GLsizei>(d.instanceCount));
        ++drawCounter;
        // A batch of one goes through the same instanced call but does not count as an instanced
        // draw.
        if (d.instanceCount > 1) ++stats.instancedDraws;
      } else {
        // Without instancing each matrix comes from the list in memory and costs one draw call.
        for (std::size_t i = 0; i < d.instanceCount; ++i) {
          SetConstantModel(list.instances[d.firstInstance + i]);
          glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
          ++drawCounter;
        }
      }
      if (materials && !d.receiveShadows) glUniform1f(p.U("uShadowStrength"), list.light.shadowStrength);
    }
    glBindVertexArray(0);
  }
};

GlesRenderer::GlesRenderer(World& world, RenderScene& scene) : impl_(std::make_unique<Impl>(world, scene)) {}

GlesRenderer::~GlesRenderer() = default;

// Only stores the wish, limited to 64..4096: asking for 10000 gives 4096. The texture changes when
// Render next calls MakeShadowMap.
void GlesRenderer::SetShadowMapSize(int texels) { impl_->shadowSize = std::clamp(texels, 64, 4096); }

// Stops at the first program that fails and returns its message; whatever was made by then is
// released by Impl's destructor. The GL error check at the end covers the buffers and textures,
// whose calls report nothing themselves.
Status GlesRenderer::Initialize() {
  Impl& r = *impl_;
  if (Status s = r.lit.Build(gles::kLitVertex, gles::kLitFragment, "lit"); !s) return s;
  if (Status s = r.depth.Build(gles::kDepthVertex, gles::kDepthFragment, "depth"); !s) return s;
  if (Status s = r.unlit.Build(gles::kUnlitVertex, gles::kUnlitFragment, "unlit"); !s) return s;
  if (Status s = r.overlay.Build(gles::kOverlayVertex, gles::kOverlayFragment, "overlay"); !s) return s;
  glGenBuffers(1, &r.instanceVbo);
  r.dynamicBuffers.Create<LineVertex>();
  r.overlayBuffers.Create<OverlayVertex>();
  // Plain white for untextured materials.
  glGenTextures(1, &r.whiteTex);
  glBindTexture(GL_TEXTURE_2D, r.whiteTex);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Particles without a textured material: a soft round spot.
  {
    constexpr int n = 32;
    std::vector<std::uint8_t> px;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Maps the pixel's centre to -1..1: column 0 gives -0.96875 and column 31 gives 0.96875,
        // so the spot is symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
        // Falls from 1 at the centre to 0 at radius 1 and stays 0 in the corners. The smooth curve
        // below flattens both ends: 0.5 stays 0.5, while 0.25 becomes 0.15625.
        const float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        px.insert(px.end(), {255, 255, 255, Color32::ToByte(a * a * (3.0f - 2.0f * a))});
      }
    }
    r.particleTexture = std::make_shared<Texture>(n, n, std::move(px));
    r.particleTexture->wrap = TextureWrap::Clamp;
  }
  r.MakeShadowMap();
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    return Status::Fail("render.gl", "GL error " + std::to_string(e) + " while setting up the renderer");
  }
  return Status::Ok();
}

void GlesRenderer::AddOverlaySource(OverlaySource* source, int order) {
  // Adding a source again moves it instead of listing it twice, and it goes behind others of the
  // same order. The pointer is not owned, so a source has to be removed before it is destroyed.
  RemoveOverlaySource(source);
  impl_->overlaySources.push_back({source, order, impl_->overlaySeq++});
  std::stable_sort(impl_->overlaySources.begin(), impl_->overlaySources.end(),
                   [](const OverlayEntry& a, const OverlayEntry& b) {
                     return a.order != b.order ? a.order < b.order : a.seq < b.seq;
                   });
}

void GlesRenderer::RemoveOverlaySource(OverlaySource* source) {
  std::erase_if(impl_->overlaySources, [source](const OverlayEntry& e) { return e.source == source; });
}

// Draws one frame into the default framebuffer. The statistics start from zero, and the state that
// clearing depends on is set explicitly, because the previous frame or other GL users may have
// left it different.
void GlesRenderer::Render() {
  Impl& r = *impl_;
  stats_ = {};
  ++r.frame;
  // Dead copies are looked for only every 256 frames, so GPU memory of a destroyed mesh or texture
  // can stay in use that long.
  if (r.frame % 256 == 0) r.Purge();
  // Comes before the list is built, which is told whether a shadow map exists.
  r.MakeShadowMap();
  const DrawList& list = r.drawList.Build(r.world, r.scene, r.shadowTexSize > 0);
  const DrawView& view = list.view;
  const int width = view.width;
  const int height = view.height;
  stats_.objectsDrawn = list.objectsDrawn;
  stats_.objectsCulled = list.objectsCulled;
  stats_.particlesDrawn = list.particlesDrawn;

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // glClear obeys the write masks and the scissor box, so these are reset first; otherwise old
  // depth or colour could survive.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  const Color bg = view.clearColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Front faces wind clockwise on screen: the projection keeps the world's handedness.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  // Without a camera the frame is only cleared, and the overlay is still drawn.
  if (view.hasCamera) {
    const DrawLight& light = list.light;
    // One upload serves the shadow, opaque and transparent passes; each batch finds its matrices
    // by firstInstance.
    if (instancing_) r.UploadInstances(list);

    // 1. Shadow pass.
    if (light.shadows) {
      glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
      glViewport(0, 0, r.shadowTexSize, r.shadowTexSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      // Both sides of a mesh cast shadows, so thin or open meshes do as well.
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pushes the stored depths a little away from the light, more on steep surfaces, so lit
      // surfaces do not shadow themselves in stripes.
      glPolygonOffset(1.5f, 2.0f);
      glUseProgram(r.depth.id);
      glUniformMatrix4fv(r.depth.U("uViewProj"), 1, GL_FALSE, light.shadowViewProjection.m);
      r.DrawBatches(list, list.shadowDraws, r.depth, instancing_, false, stats_, stats_.shadowDrawCalls);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // The shadow pass used the map's size, so the screen's viewport has to be restored.
      glViewport(0, 0, width, height);
    }

    // 2. Opaque pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    Program& lit = r.lit;
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.U("uViewProj"), 1, GL_FALSE, view.viewProjection.m);
    // Shadow-map coordinates in 0..1 are computed in the shader from clip space.
    glUniformMatrix4fv(lit.U("uLightViewProj"), 1, GL_FALSE, light.shadowViewProjection.m);
    glUniform3f(lit.U("uLightDirection"), light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(lit.U("uLightColor"), light.color.r, light.color.g, light.color.b);
    glUniform3f(lit.U("uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform1f(lit.U("uShadowStrength"), light.shadowStrength);
    // The width of one texel in texture coordinates: 1/2048 for a map of 2048. The max avoids
    // dividing by zero.
    glUniform1f(lit.U("uShadowTexel"), 1.0f / static_cast<float>(std::max(1, r.shadowTexSize)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glUniform1i(lit.U("uShadowMap"), 1);
    r.DrawBatches(list, list.opaqueDraws, lit, instancing_, true, stats_, stats_.drawCalls);

    // 3. Transparent meshes, back to front (sorted and batched in the list), without depth
    // writes. An instanced draw blends its instances in order, so a batch keeps the list's order.
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha itself adds up as coverage: 0.5 drawn over 1.0
    // gives 0.5 + 1.0 * 0.5 = 1.0, so an opaque background stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    r.DrawBatches(list, list.transparentDraws, lit, instancing_, true, stats_, stats_.drawCalls);

    // Lines and particles: coloured, unlit strips and quads, expanded in the list.
    if (!list.streamDraws.empty()) {
      // Leaves its vertex array bound for all the draws of the loop below.
      r.dynamicBuffers.Upload(list.streamVertices, list.streamIndices);
      Program& u = r.unlit;
      glUseProgram(u.id);
      glUniformMatrix4fv(u.U("uViewProj"), 1, GL_FALSE, view.viewProjection.m);
      for (const StreamDraw& d : list.streamDraws) {
        static const Material kDefault;
        const Material& m = d.material != nullptr ? *d.material : kDefault;
        r.SetMaterial(u, m);
        // Comes after SetMaterial, which may have turned culling on; strips and quads have to show
        // from either side.
        glDisable(GL_CULL_FACE);
        // Replaces the texture SetMaterial has just bound; unit 0 is still active.
        if (d.particleSpot) glBindTexture(GL_TEXTURE_2D, r.TextureId(r.particleTexture.get()));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(d.firstIndex * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
      }
      glBindVertexArray(0);
    }
    glDepthMask(GL_TRUE);
  }

  // 4. Overlay.
  r.overlayList.Clear();
  r.overlayWalk.assign(r.overlaySources.begin(), r.overlaySources.end());
  // Sources append to one shared list in their sorted order, so later ones are drawn on top.
  for (const OverlayEntry& e : r.overlayWalk) e.source->BuildOverlay(r.overlayList);
  if (!r.overlayList.commands.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Program& o = r.overlay;
    glUseProgram(o.id);
    glUniform2f(o.U("uScreenSize"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(o.U("uTexture"), 0);
    // Everything goes up at once, and the commands below draw ranges of it.
    r.overlayBuffers.Upload(r.overlayList.vertices, r.overlayList.indices);
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayDrawCommand& c : r.overlayList.commands) {
      if (c.indexCount == 0) continue;
      if (c.clip.enabled) {
        glEnable(GL_SCISSOR_TEST);
        // GL counts the box from the lower left corner, and the values pass through unchanged, so
        // sources must supply them that way. A negative size would be a GL error; 0 simply draws
        // nothing.
        glScissor(c.clip.x, c.clip.y, std::max(0, c.clip.width), std::max(0, c.clip.height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // A command without a texture gets the white one, so its vertex colours show unchanged.
      glBindTexture(GL_TEXTURE_2D, r.TextureId(c.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
      ++stats_.drawCalls;
      ++stats_.overlayDraws;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }
  // Shadow draws were counted apart and are added once here: 10 other draws and 4 shadow draws
  // give 14.
  stats_.drawCalls += stats_.shadowDrawCalls;
  // Reading the error also clears it, so this is done every frame even though only the first is
  // logged.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !r.reportedGlError) {
    r.reportedGlError = true;
    Log::Error("render.gl: GL error 0x{:x} during a frame (reported once)", e);
  }
}

const DrawList& GlesRenderer::drawList() const { return impl_->drawList.list(); }

void GlesRenderer::Finish() const { glFinish(); }

// Takes the size from the screen at the time of the call and resizes `rgba` to width * height * 4
// bytes, so 2 by 2 pixels need 16.
void GlesRenderer::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
  width = impl_->world.screen().width();
  height = impl_->world.screen().height();
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace host
