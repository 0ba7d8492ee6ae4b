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
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/render_scene.h"
#include "host/render/texture.h"
#include "shaders.h"

namespace host {
namespace {

constexpr GLuint kLocPosition = 0;
constexpr GLuint kLocNormal = 1;
constexpr GLuint kLocUv = 2;
constexpr GLuint kLocModel = 3;  // 3..6
constexpr GLuint kLocColor = 7;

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
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
};

// Left-handed orthographic projection (view looks down +z): the box maps to [-1, 1]^3.
Matrix4x4 Ortho(float halfWidth, float halfHeight, float zNear, float zFar) {
  Matrix4x4 m = Matrix4x4::Zero();
  m.at(0, 0) = 1.0f / halfWidth;
  m.at(1, 1) = 1.0f / halfHeight;
  m.at(2, 2) = 2.0f / (zFar - zNear);
  m.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
  m.at(3, 3) = 1.0f;
  return m;
}

// The six planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& vp) {
    const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (Vector4& p : planes) {
      const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (len > 0.0f) p = p / len;
    }
  }
  bool SphereVisible(const Vector3& c, float r) const {
    for (const Vector4& p : planes) {
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    }
    return true;
  }
};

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

struct BatchKey {
  const Mesh* mesh;
  int subMesh;
  const Material* material;
  bool receiveShadows;
  bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
  std::size_t operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + std::hash<const void*>()(k.material);
    h = h * 31 + static_cast<std::size_t>(k.subMesh) * 2 + (k.receiveShadows ? 1 : 0);
    return h;
  }
};
struct Batch {
  BatchKey key{};
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  std::vector<Matrix4x4> models;
  std::size_t firstInstance = 0;  // its first matrix in instanceVbo, set by UploadInstances
};

// Batches keyed by what they draw; cleared every frame but keeping their storage.
struct BatchSet {
  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
  std::vector<Batch> batches;
  std::size_t used = 0;
  void Reset() {
    index.clear();
    for (std::size_t i = 0; i < used; ++i) batches[i].models.clear();
    used = 0;
  }
  Batch& Get(const BatchKey& key, Mesh* mesh, Material* material) {
    auto [it, added] = index.emplace(key, used);
    if (added) {
      if (used == batches.size()) batches.emplace_back();
      Batch& b = batches[used++];
      b.key = key;
      b.mesh = mesh;
      b.material = material;
    }
    return batches[it->second];
  }
};

struct Transparent {
  float distance;
  Mesh* mesh;
  int subMesh;
  Material* material;
  Matrix4x4 model;
};

struct OverlayEntry {
  OverlaySource* source;
  int order;
  std::uint64_t seq;
};

// One draw of the line and particle pass: a range of the frame's dynamic index buffer.
struct DynamicDraw {
  const Material* material;
  const Texture* fallbackTexture;
  std::size_t first, count;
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(V));
    const auto positionSize = static_cast<GLint>(sizeof(V::position) / sizeof(float));
    glEnableVertexAttribArray(kLocPosition);
    glVertexAttribPointer(kLocPosition, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V, position)));
    glEnableVertexAttribArray(kLocUv);
    glVertexAttribPointer(kLocUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(kLocColor);
    glVertexAttribPointer(kLocColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V, color)));
    glBindVertexArray(0);
  }
  // Replaces both buffers' contents and leaves the vertex array bound for the draws.
  template <class V>
  void Upload(const std::vector<V>& vertices, const std::vector<std::uint32_t>& indices) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
  }
  void Free() const {
    const GLuint buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
  }
};

}  // namespace

struct GlesRenderer::Impl {
  World& world;
  RenderScene& scene;
  Program lit, depth, unlit, overlay;
  GLuint instanceVbo = 0;
  StreamBuffers dynamicBuffers;  // lines and particles (LineVertex)
  StreamBuffers overlayBuffers;  // the overlay (OverlayVertex)
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 2048;
  int shadowTexSize = 0;
  GLuint whiteTex = 0;
  std::shared_ptr<Texture> particleTexture;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  BatchSet mainBatches, shadowBatches;
  std::vector<Transparent> transparent;
  std::vector<float> instanceData;
  std::vector<OverlayEntry> overlaySources;
  // Per-frame scratch, kept so a frame reuses last frame's capacity.
  std::vector<ParticleSystem*> particleSystems;
  std::vector<LineVertex> dynamicVertices;
  std::vector<std::uint32_t> dynamicIndices;
  std::vector<DynamicDraw> dynamicDraws;
  std::vector<OverlayEntry> overlayWalk;  // overlaySources may change while sources build
  std::uint64_t overlaySeq = 0;
  OverlayDrawList overlayList;
  std::uint64_t frame = 0;
  bool reportedGlError = false;
  float currentShadowStrength = 0.0f;  // of this frame's light; 0 without shadows

  Impl(World& w, RenderScene& s) : world(w), scene(s) {}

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("render.shadow_map: the shadow framebuffer is incomplete; shadows are off");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowTexSize = shadowSize;
  }

  GpuMesh* Upload(Mesh& mesh) {
    GpuMesh& g = meshes[&mesh];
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
    data.reserve(v.size() * 8);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
      const Vector2 uv = i < t.size() ? t[i] : Vector2::Zero();
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    std::vector<std::uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto& tri = mesh.GetTriangles(s);
      g.subMeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(tri.size())});
      indices.insert(indices.end(), tri.begin(), tri.end());
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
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

  GLuint TextureId(const Texture* texture) {
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return whiteTex;
    GpuTexture& g = textures[texture];
    if (g.source.Get() == texture && g.version == texture->version()) return g.id;
    if (g.id == 0) glGenTextures(1, &g.id);
    g.source.Reset(const_cast<Texture*>(texture));
    g.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    const bool linear = texture->filter == TextureFilter::Linear;
    if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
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
    const GLsizei stride = 16 * sizeof(float);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kLocModel + c);
      glVertexAttribPointer(kLocModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>((firstMatrix * 16 + c * 4) * sizeof(float)));
      glVertexAttribDivisor(kLocModel + c, 1);
    }
  }
  static void SetConstantModel(const Matrix4x4& m) {
    for (GLuint c = 0; c < 4; ++c) {
      glDisableVertexAttribArray(kLocModel + c);
      glVertexAttrib4fv(kLocModel + c, &m.m[c * 4]);
    }
  }

  void SetMaterial(Program& p, const Material& m) {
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

  // Uploads every batch's matrices into instanceVbo and notes where each batch's matrices begin.
  void UploadInstances(BatchSet& set) {
    instanceData.clear();
    std::size_t count = 0;
    for (std::size_t i = 0; i < set.used; ++i) {
      Batch& b = set.batches[i];
      b.firstInstance = count;
      for (const Matrix4x4& m : b.models) instanceData.insert(instanceData.end(), m.m, m.m + 16);
      count += b.models.size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                    instanceData.data());
  }

  void DrawBatches(BatchSet& set, Program& p, bool instancing, bool materials, RenderStats& stats, int& drawCounter) {
    if (instancing) UploadInstances(set);
    for (std::size_t i = 0; i < set.used; ++i) {
      Batch& b = set.batches[i];
      GpuMesh* g = Upload(*b.mesh);
      if (g == nullptr || b.key.subMesh >= static_cast<int>(g->subMeshes.size())) continue;
      const auto range = g->subMeshes[static_cast<std::size_t>(b.key.subMesh)];
      if (range.count == 0) continue;
      if (materials) {
        SetMaterial(p, *b.material);
        glUniform1i(p.U("uLit"), b.material->lit ? 1 : 0);
      }
      if (materials && !b.key.receiveShadows) glUniform1f(p.U("uShadowStrength"), 0.0f);
      glBindVertexArray(g->vao);
      const void* offset = reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t));
      if (instancing) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        BindInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset,
                                static_cast<GLsizei>(b.models.size()));
        ++drawCounter;
        if (b.models.size() > 1) ++stats.instancedDraws;
      } else {
        for (const Matrix4x4& m : b.models) {
          SetConstantModel(m);
          glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
          ++drawCounter;
        }
      }
      if (materials && !b.key.receiveShadows) glUniform1f(p.U("uShadowStrength"), currentShadowStrength);
    }
    glBindVertexArray(0);
  }
};

GlesRenderer::GlesRenderer(World& world, RenderScene& scene) : impl_(std::make_unique<Impl>(world, scene)) {}

GlesRenderer::~GlesRenderer() = default;

void GlesRenderer::SetShadowMapSize(int texels) { impl_->shadowSize = std::clamp(texels, 64, 4096); }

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
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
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

void GlesRenderer::Render() {
  Impl& r = *impl_;
  stats_ = {};
  ++r.frame;
  if (r.frame % 256 == 0) r.Purge();
  r.MakeShadowMap();
  const int width = r.world.screen().width();
  const int height = r.world.screen().height();

  // The world's main camera, else its first enabled one.
  Camera* camera = Camera::main(r.world);
  if (camera == nullptr && !Camera::allCameras(r.world).empty()) camera = Camera::allCameras(r.world).front();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  const Color bg = camera != nullptr ? camera->backgroundColor : Color(0.1f, 0.1f, 0.1f, 1.0f);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Front faces wind clockwise on screen: the projection keeps the world's handedness.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  if (camera != nullptr) {
    const Matrix4x4 view = camera->ViewMatrix();
    const Matrix4x4 proj = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    const Matrix4x4 viewProj = proj * view;
    const Vector3 camPos = camera->transform().position();
    const Vector3 camFwd = camera->transform().forward();

    // The light: the first enabled one of this world, or a default from above-front.
    Light* light = Light::main(r.world);
    const Vector3 lightDir =
        light != nullptr ? light->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::Forward();
    const Color lightColor = light != nullptr ? light->color * light->intensity : Color::White();
    const Color ambient = light != nullptr ? light->ambientColor : Color(0.35f, 0.37f, 0.42f);
    const bool shadows =
        light != nullptr && light->shadows != LightShadows::None && light->shadowStrength > 0.0f && r.shadowTexSize > 0;
    const float shadowDistance = light != nullptr ? std::max(1.0f, light->shadowDistance) : 60.0f;
    // The shadow box: centred ahead of the camera, facing along the light.
    const Vector3 focus = camPos + camFwd * (shadowDistance * 0.45f);
    const Vector3 eye = focus - lightDir * (shadowDistance * 1.5f);
    const Vector3 up = std::abs(Vector3::Dot(lightDir, Vector3::Up())) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Matrix4x4 lightView = Matrix4x4::LookAt(eye, focus, up);
    const float half = shadowDistance * 0.6f;
    const Matrix4x4 lightViewProj = Ortho(half, half, 0.1f, shadowDistance * 3.0f) * lightView;

    // Gather.
    r.mainBatches.Reset();
    r.shadowBatches.Reset();
    r.transparent.clear();
    const Frustum viewFrustum(viewProj);
    const Frustum lightFrustum(lightViewProj);
    for (MeshRenderer* mr : r.scene.meshRenderers()) {
      MeshFilter* f = mr->filter();
      Mesh* mesh = f != nullptr ? f->sharedMesh() : nullptr;
      const auto& mats = mr->sharedMaterials();
      if (mesh == nullptr || mats.empty() || mesh->subMeshCount() == 0) continue;
      const Matrix4x4& model = mr->transform().localToWorldMatrix();
      const Bounds& b = mesh->bounds();
      const Vector3 center = model.MultiplyPoint3x4(b.center);
      const float scale = std::max({Vector3(model.m[0], model.m[1], model.m[2]).Magnitude(),
                                    Vector3(model.m[4], model.m[5], model.m[6]).Magnitude(),
                                    Vector3(model.m[8], model.m[9], model.m[10]).Magnitude()});
      const float radius = b.extents.Magnitude() * scale;
      const bool inView = viewFrustum.SphereVisible(center, radius);
      const bool castsHere = shadows && mr->castShadows && lightFrustum.SphereVisible(center, radius);
      if (inView) {
        ++stats_.objectsDrawn;
      } else {
        ++stats_.objectsCulled;
      }
      if (!inView && !castsHere) continue;
      for (int s = 0; s < mesh->subMeshCount(); ++s) {
        Material* m = mats[std::min(static_cast<std::size_t>(s), mats.size() - 1)].get();
        if (m == nullptr) continue;
        if (m->transparent) {
          if (inView) r.transparent.push_back({Vector3::Dot(center - camPos, camFwd), mesh, s, m, model});
          continue;
        }
        if (inView) r.mainBatches.Get({mesh, s, m, mr->receiveShadows}, mesh, m).models.push_back(model);
        if (castsHere) r.shadowBatches.Get({mesh, s, nullptr, false}, mesh, nullptr).models.push_back(model);
      }
    }

    // 1. Shadow pass.
    r.currentShadowStrength = 0.0f;
    if (shadows) {
      glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
      glViewport(0, 0, r.shadowTexSize, r.shadowTexSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 2.0f);
      glUseProgram(r.depth.id);
      glUniformMatrix4fv(r.depth.U("uViewProj"), 1, GL_FALSE, lightViewProj.m);
      r.DrawBatches(r.shadowBatches, r.depth, instancing_, false, stats_, stats_.shadowDrawCalls);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      r.currentShadowStrength = light->shadowStrength;
    }

    // 2. Opaque pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    Program& lit = r.lit;
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.U("uViewProj"), 1, GL_FALSE, viewProj.m);
    // Shadow-map coordinates in 0..1 are computed in the shader from clip space.
    glUniformMatrix4fv(lit.U("uLightViewProj"), 1, GL_FALSE, lightViewProj.m);
    glUniform3f(lit.U("uLightDirection"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(lit.U("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(lit.U("uAmbient"), ambient.r, ambient.g, ambient.b);
    glUniform1f(lit.U("uShadowStrength"), r.currentShadowStrength);
    glUniform1f(lit.U("uShadowTexel"), 1.0f / static_cast<float>(std::max(1, r.shadowTexSize)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glUniform1i(lit.U("uShadowMap"), 1);
    r.DrawBatches(r.mainBatches, lit, instancing_, true, stats_, stats_.drawCalls);

    // 3. Transparent meshes, back to front, without depth writes.
    std::sort(r.transparent.begin(), r.transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Transparent& t : r.transparent) {
      GpuMesh* g = r.Upload(*t.mesh);
      if (g == nullptr || t.subMesh >= static_cast<int>(g->subMeshes.size())) continue;
      const auto range = g->subMeshes[static_cast<std::size_t>(t.subMesh)];
      r.SetMaterial(lit, *t.material);
      glUniform1i(lit.U("uLit"), t.material->lit ? 1 : 0);
      glBindVertexArray(g->vao);
      Impl::SetConstantModel(t.model);
      glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)));
      ++stats_.drawCalls;
    }
    glBindVertexArray(0);

    // Lines and particles: coloured, unlit strips and quads.
    std::vector<LineVertex>& dv = r.dynamicVertices;
    std::vector<std::uint32_t>& di = r.dynamicIndices;
    std::vector<DynamicDraw>& draws = r.dynamicDraws;
    dv.clear();
    di.clear();
    draws.clear();
    for (LineRenderer* line : r.scene.lineRenderers()) {
      const std::size_t first = di.size();
      line->BuildStrip(camPos, dv, di);  // appends, its indices already offset into dv
      if (di.size() == first) continue;
      draws.push_back({line->sharedMaterial(), nullptr, first, di.size() - first});
    }
    const Vector3 camRight = camera->transform().right();
    const Vector3 camUp = camera->transform().up();
    ParticleSystem::Enabled(r.world, r.particleSystems);
    for (ParticleSystem* ps : r.particleSystems) {
      if (ps->particles().empty()) continue;
      const std::size_t first = di.size();
      for (const Particle& p : ps->particles()) {
        const Vector3 c = ps->WorldPosition(p);
        const Vector3 rr = camRight * (p.size * 0.5f);
        const Vector3 uu = camUp * (p.size * 0.5f);
        const Color32 col(p.color);
        const auto base = static_cast<std::uint32_t>(dv.size());
        dv.push_back({c - rr - uu, {0, 0}, col});
        dv.push_back({c - rr + uu, {0, 1}, col});
        dv.push_back({c + rr + uu, {1, 1}, col});
        dv.push_back({c + rr - uu, {1, 0}, col});
        di.insert(di.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ++stats_.particlesDrawn;
      }
      const Material* m = ps->material.get();
      draws.push_back(
          {m, m == nullptr || m->baseMap == nullptr ? r.particleTexture.get() : nullptr, first, di.size() - first});
    }
    if (!draws.empty()) {
      r.dynamicBuffers.Upload(dv, di);
      Program& u = r.unlit;
      glUseProgram(u.id);
      glUniformMatrix4fv(u.U("uViewProj"), 1, GL_FALSE, viewProj.m);
      for (const DynamicDraw& d : draws) {
        static const Material kDefault;
        const Material& m = d.material != nullptr ? *d.material : kDefault;
        r.SetMaterial(u, m);
        glDisable(GL_CULL_FACE);
        if (d.fallbackTexture != nullptr) glBindTexture(GL_TEXTURE_2D, r.TextureId(d.fallbackTexture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(d.first * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
      }
      glBindVertexArray(0);
    }
    glDepthMask(GL_TRUE);
  }

  // 4. Overlay.
  r.overlayList.Clear();
  r.overlayWalk.assign(r.overlaySources.begin(), r.overlaySources.end());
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
    r.overlayBuffers.Upload(r.overlayList.vertices, r.overlayList.indices);
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayDrawCommand& c : r.overlayList.commands) {
      if (c.indexCount == 0) continue;
      if (c.clip.enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(c.clip.x, c.clip.y, std::max(0, c.clip.width), std::max(0, c.clip.height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, r.TextureId(c.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
      ++stats_.drawCalls;
      ++stats_.overlayDraws;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }
  stats_.drawCalls += stats_.shadowDrawCalls;
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !r.reportedGlError) {
    r.reportedGlError = true;
    Log::Error("render.gl: GL error 0x{:x} during a frame (reported once)", e);
  }
}

void GlesRenderer::Finish() const { glFinish(); }

void GlesRenderer::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
  width = impl_->world.screen().width();
  height = impl_->world.screen().height();
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace host
