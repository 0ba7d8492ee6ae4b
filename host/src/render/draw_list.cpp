#include "host/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/app/screen.h"
#include "host/core/mathf.h"
#include "host/core/quaternion.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/render_scene.h"
#include "host/scene/world.h"

namespace host {
namespace {

// What the frame is drawn from beyond the RenderScene: the world's main camera, main light and
// screen size, read here only.
struct FrameInputs {
  Camera* camera = nullptr;
  Light* light = nullptr;
  int width = 0;
  int height = 0;
};

FrameInputs ReadFrameInputs(const World& world) {
  FrameInputs in;
  in.width = world.screen().width();
  in.height = world.screen().height();
  // The main camera, else the first enabled one.
  in.camera = Camera::main(world);
  if (in.camera == nullptr && !Camera::allCameras(world).empty()) in.camera = Camera::allCameras(world).front();
  in.light = Light::main(world);
  return in;
}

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

// Nothing of a transparent surface reaches the screen when its material's alpha is 0: every
// shader multiplies the output alpha by it, the blend keeps the destination for alpha 0, and
// transparent draws write no depth.
bool Invisible(const Material& m) { return m.transparent && !(m.baseColor.a > 0.0f); }

// Bit for bit: a matrix written again with the same values still stands still.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

// How many earlier transparent batches a draw looks back over for one it can join.
constexpr std::size_t kTransparentLookBack = 8;

}  // namespace

int DrawList::DrawCalls() const {
  return static_cast<int>(shadowDraws.size() + opaqueDraws.size() + transparentDraws.size() + streamDraws.size());
}

std::int64_t DrawList::Triangles() const {
  std::int64_t n = 0;
  for (const auto* pass : {&shadowDraws, &opaqueDraws, &transparentDraws}) {
    for (const MeshDraw& d : *pass)
      n += static_cast<std::int64_t>(d.indexCount / 3) * static_cast<std::int64_t>(d.instanceCount);
  }
  for (const StreamDraw& d : streamDraws) n += static_cast<std::int64_t>(d.indexCount / 3);
  return n;
}

std::string DrawList::Describe() const {
  std::string out;
  const auto meshDraws = [&out](const char* pass, const std::vector<MeshDraw>& draws) {
    for (const MeshDraw& d : draws) {
      const std::string& mesh = d.mesh->name.empty() ? d.mesh->contentPath() : d.mesh->name;
      const std::string material = d.material == nullptr      ? "-"
                                   : d.material->name.empty() ? d.material->contentPath()
                                                              : d.material->name;
      out += std::string(pass) + " mesh=" + (mesh.empty() ? "?" : mesh) + " sub=" + std::to_string(d.subMesh) +
             " material=" + (material.empty() ? "?" : material) + " instances=" + std::to_string(d.instanceCount) +
             " indices=" + std::to_string(d.indexCount) + "\n";
    }
  };
  meshDraws("shadow", shadowDraws);
  meshDraws("opaque", opaqueDraws);
  meshDraws("transparent", transparentDraws);
  for (const StreamDraw& d : streamDraws) {
    const std::string material = d.material == nullptr ? "-" : d.material->name;
    out += "stream material=" + material + " indices=" + std::to_string(d.indexCount) + "\n";
  }
  return out;
}

void DrawList::Clear() {
  view = {};
  light = {};
  shadowDraws.clear();
  opaqueDraws.clear();
  transparentDraws.clear();
  instances.clear();
  streamVertices.clear();
  streamIndices.clear();
  streamDraws.clear();
  objectsDrawn = 0;
  objectsCulled = 0;
  particlesDrawn = 0;
  staticBakes = 0;
}

std::size_t DrawListBuilder::BatchKeyHash::operator()(const BatchKey& k) const {
  std::size_t h = std::hash<const void*>()(k.mesh);
  h = h * 31 + std::hash<const void*>()(k.material);
  h = h * 31 + static_cast<std::size_t>(k.subMesh) * 2 + (k.receiveShadows ? 1 : 0);
  return h;
}

void DrawListBuilder::BatchSet::Reset() {
  // Keys of meshes and materials that no longer draw pile up: forget them all once they outnumber
  // the live ones (a scene change), rather than per frame.
  if (index.size() > 2 * order.size() + 64) {
    index.clear();
    slots.clear();
  }
  order.clear();
  ++generation;
  last = kNone;
}

DrawListBuilder::Batch& DrawListBuilder::BatchSet::Get(const BatchKey& key, Mesh* mesh, Material* material) {
  // Neighbouring renderers are mostly copies of one template (floor cells): try the last batch first.
  if (last != kNone && slots[last].key == key) return slots[last];
  std::size_t slot = 0;
  if (auto it = index.find(key); it != index.end()) {
    slot = it->second;
  } else {
    slot = slots.size();
    slots.emplace_back().key = key;
    index.emplace(key, slot);
  }
  Batch& b = slots[slot];
  if (b.generation != generation) {
    // First use this frame. The pointers are set again: a key may outlive its objects and come
    // back with new ones at the same addresses.
    b.generation = generation;
    b.mesh = mesh;
    b.material = material;
    b.models.clear();
    order.push_back(slot);
  }
  last = slot;
  return b;
}

DrawListBuilder::DrawListBuilder() = default;
DrawListBuilder::~DrawListBuilder() = default;

const DrawList& DrawListBuilder::Build(World& world, const RenderScene& scene, bool shadowMap) {
  DrawList& l = list_;
  l.Clear();
  l.frame = world.time().frameCount();
  const FrameInputs in = ReadFrameInputs(world);
  DrawView& v = l.view;
  v.width = in.width;
  v.height = in.height;
  Camera* camera = in.camera;
  v.clearColor = camera != nullptr ? camera->backgroundColor : Color(0.1f, 0.1f, 0.1f, 1.0f);
  if (camera == nullptr) return l;
  v.hasCamera = true;
  v.view = camera->ViewMatrix();
  v.projection = camera->ProjectionMatrix(static_cast<float>(in.width) / static_cast<float>(in.height));
  v.viewProjection = v.projection * v.view;
  v.position = camera->transform().position();
  v.forward = camera->transform().forward();
  v.right = camera->transform().right();
  v.up = camera->transform().up();

  // The light: the first enabled one of this world, or a default from above-front.
  const Light* light = in.light;
  DrawLight& lt = l.light;
  lt.direction = light != nullptr ? light->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::Forward();
  lt.color = light != nullptr ? light->color * light->intensity : Color::White();
  lt.ambient = light != nullptr ? light->ambientColor : Color(0.35f, 0.37f, 0.42f);
  lt.shadows = light != nullptr && light->shadows != LightShadows::None && light->shadowStrength > 0.0f && shadowMap;
  lt.shadowStrength = lt.shadows ? light->shadowStrength : 0.0f;
  const float shadowDistance = light != nullptr ? std::max(1.0f, light->shadowDistance) : 60.0f;
  // The shadow box: centred ahead of the camera, facing along the light.
  const Vector3 focus = v.position + v.forward * (shadowDistance * 0.45f);
  const Vector3 eye = focus - lt.direction * (shadowDistance * 1.5f);
  const Vector3 up = std::abs(Vector3::Dot(lt.direction, Vector3::Up())) > 0.99f ? Vector3::Forward() : Vector3::Up();
  const Matrix4x4 lightView = Matrix4x4::LookAt(eye, focus, up);
  const float half = shadowDistance * 0.6f;
  lt.shadowViewProjection = Ortho(half, half, 0.1f, shadowDistance * 3.0f) * lightView;

  Gather(world, scene);
  return l;
}

void DrawListBuilder::Gather(World& world, const RenderScene& scene) {
  DrawList& l = list_;
  const DrawView& v = l.view;
  const bool shadows = l.light.shadows;
  mainBatches_.Reset();
  shadowBatches_.Reset();
  transparent_.clear();
  const Frustum viewFrustum(v.viewProjection);
  const Frustum lightFrustum(l.light.shadowViewProjection);
  transparentOrder_.clear();
  transparentBatches_.clear();
  candidates_.clear();
  waiting_ = 0;
  ++generation_;
  trackedSeen_ = 0;
  for (MeshRenderer* mr : scene.meshRenderers()) {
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
    bool allOpaque = true;
    for (int s = 0; allOpaque && s < mesh->subMeshCount(); ++s) {
      const Material* m = mats[std::min(static_cast<std::size_t>(s), mats.size() - 1)].get();
      allOpaque = m != nullptr && !m->transparent;
    }
    // A member of the static batch is drawn by the batch's runs, wherever it is.
    if (StaticBatchDraws(mr, f->mesh, model, allOpaque)) {
      if (inView) {
        ++l.objectsDrawn;
      } else {
        ++l.objectsCulled;
      }
      continue;
    }
    if (!inView && !castsHere) {
      ++l.objectsCulled;
      continue;
    }
    bool drawn = false;
    bool faded = false;  // a transparent submesh left out as invisible
    // A mesh of several opaque submeshes (a merged prop) casts its shadow in one draw: the depth
    // pass needs no material.
    const bool wholeShadow = castsHere && mesh->subMeshCount() > 1 && allOpaque;
    if (wholeShadow) {
      shadowBatches_.Get({mesh, MeshDraw::kWholeMesh, nullptr, false}, mesh, nullptr).models.push_back(model);
    }
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      Material* m = mats[std::min(static_cast<std::size_t>(s), mats.size() - 1)].get();
      if (m == nullptr) continue;
      if (m->transparent) {
        if (!inView) continue;
        const auto count = static_cast<std::uint32_t>(mesh->GetTriangles(s).size());
        if (Invisible(*m)) {
          faded = true;
        } else if (count > 0) {
          drawn = true;
          transparentOrder_.push_back(
              {Vector3::Dot(center - v.position, v.forward), static_cast<std::uint32_t>(transparent_.size())});
          transparent_.push_back({mesh, s, m, count, kEnd, center, radius, model});
        }
        continue;
      }
      drawn = true;
      if (inView) mainBatches_.Get({mesh, s, m, mr->receiveShadows}, mesh, m).models.push_back(model);
      if (castsHere && !wholeShadow)
        shadowBatches_.Get({mesh, s, nullptr, false}, mesh, nullptr).models.push_back(model);
    }
    if (inView && (drawn || !faded)) {
      ++l.objectsDrawn;
    } else {
      ++l.objectsCulled;
    }
  }
  Flatten(shadowBatches_, l.shadowDraws);
  FlushStaticBatch();  // its casters after the shadow batches, its groups before the opaque ones
  Flatten(mainBatches_, l.opaqueDraws);
  BatchTransparent();

  // Lines and particles: coloured, unlit strips and quads facing the camera.
  std::vector<LineVertex>& dv = l.streamVertices;
  std::vector<std::uint32_t>& di = l.streamIndices;
  for (LineRenderer* line : scene.lineRenderers()) {
    // The stream pass blends whatever the material says: alpha 0 shows nothing.
    if (const Material* m = line->sharedMaterial(); m != nullptr && !(m->baseColor.a > 0.0f)) continue;
    const std::size_t first = di.size();
    line->BuildStrip(v.position, dv, di);  // appends, its indices already offset into dv
    if (di.size() == first) continue;
    l.streamDraws.push_back({line->sharedMaterial(), false, first, di.size() - first});
  }
  ParticleSystem::Enabled(world, particleSystems_);
  for (ParticleSystem* ps : particleSystems_) {
    if (ps->particles().empty()) continue;
    const Material* m = ps->material.get();
    if (m != nullptr && !(m->baseColor.a > 0.0f)) continue;
    const std::size_t first = di.size();
    for (const Particle& p : ps->particles()) {
      const Color32 col(p.color);
      if (col.a == 0) continue;  // faded out: its quad would leave every pixel as it is
      const Vector3 c = ps->WorldPosition(p);
      const Vector3 rr = v.right * (p.size * 0.5f);
      const Vector3 uu = v.up * (p.size * 0.5f);
      const auto base = static_cast<std::uint32_t>(dv.size());
      dv.push_back({c - rr - uu, {0, 0}, col});
      dv.push_back({c - rr + uu, {0, 1}, col});
      dv.push_back({c + rr + uu, {1, 1}, col});
      dv.push_back({c + rr - uu, {1, 0}, col});
      di.insert(di.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      ++l.particlesDrawn;
    }
    if (di.size() == first) continue;
    l.streamDraws.push_back({m, m == nullptr || m->baseMap == nullptr, first, di.size() - first});
  }
}

void DrawListBuilder::Flatten(const BatchSet& set, std::vector<MeshDraw>& out) {
  for (const std::size_t slot : set.order) {
    const Batch& b = set.slots[slot];
    // An empty submesh draws nothing: no call for it.
    std::size_t indices = 0;
    if (b.key.subMesh == MeshDraw::kWholeMesh) {
      for (int s = 0; s < b.mesh->subMeshCount(); ++s) indices += b.mesh->GetTriangles(s).size();
    } else {
      indices = b.mesh->GetTriangles(b.key.subMesh).size();
    }
    const auto count = static_cast<std::uint32_t>(indices);
    if (count == 0 || b.models.empty()) continue;
    out.push_back(
        {b.mesh, b.key.subMesh, b.material, b.key.receiveShadows, count, list_.instances.size(), b.models.size()});
    list_.instances.insert(list_.instances.end(), b.models.begin(), b.models.end());
  }
}

bool DrawListBuilder::StaticBatchDraws(const MeshRenderer* mr, const std::shared_ptr<Mesh>& meshRef,
                                       const Matrix4x4& model, bool allOpaque) {
  ++trackedSeen_;
  const Mesh* mesh = meshRef.get();
  auto [it, added] = tracked_.try_emplace(mr);
  Tracked& t = it->second;
  if (!added && t.serial != mr->sceneSerial()) {
    // Another renderer at a freed one's address, or one that went away and came back: the
    // member it was left the batch when it was not seen (FlushStaticBatch).
    if (t.member >= 0 && members_[static_cast<std::size_t>(t.member)].active) {
      members_[static_cast<std::size_t>(t.member)].active = false;
      --activeMembers_;
    }
    t = Tracked{};
    added = true;
  }
  t.serial = mr->sceneSerial();
  const bool same = !added && t.seen + 1 == generation_ && t.mesh == mesh && t.version == mesh->version() &&
                    SameMatrix(t.model, model);
  t.stillFrames = same ? std::min(t.stillFrames + 1, kSettleFrames) : 0;
  t.model = model;
  t.mesh = mesh;
  t.version = mesh->version();
  t.seen = generation_;
  if (!same && t.member == kLeftOut) t.member = kNoMember;
  const auto& mats = mr->sharedMaterials();
  if (t.member >= 0) {
    Member& m = members_[static_cast<std::size_t>(t.member)];
    bool keeps = m.active && allOpaque && m.mesh.get() == mesh && m.version == mesh->version() &&
                 SameMatrix(m.model, model) && m.receiveShadows == mr->receiveShadows &&
                 m.castShadows == mr->castShadows && m.materials.size() == mats.size();
    for (std::size_t i = 0; keeps && i < mats.size(); ++i) keeps = m.materials[i] == mats[i].get();
    if (keeps) {
      m.seen = generation_;
      candidates_.push_back({mr, &meshRef, model, true});
      return true;
    }
    // It leaves the batch: its spans are skipped from now on.
    if (m.active) --activeMembers_;
    m.active = false;
    t.member = kNoMember;
    t.left = true;
  }
  if (t.member == kNoMember && allOpaque && t.stillFrames >= kSettleFrames) {
    candidates_.push_back({mr, &meshRef, model, false});
    if (!t.left) ++waiting_;
  }
  return false;
}

void DrawListBuilder::FlushStaticBatch() {
  // Renderers that went away pile up: forget them once they outnumber the live ones.
  if (tracked_.size() > 2 * trackedSeen_ + 64) {
    std::erase_if(tracked_, [this](const auto& e) { return e.second.seen != generation_; });
  }
  for (Member& m : members_) {
    if (m.active && m.seen != generation_) {  // gone or disabled
      m.active = false;
      --activeMembers_;
    }
  }
  if (waiting_ >= kMinBake && waiting_ >= activeMembers_) BakeStaticBatch();
  list_.staticBakes = bakes_;
  if (activeMembers_ == 0) return;
  if (list_.light.shadows) AddStaticRuns(shadowSpans_, 0, nullptr, false, list_.shadowDraws);
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::size_t runs = AddStaticRuns(groups_[g].spans, static_cast<int>(g) + 1, groups_[g].material.get(),
                                           groups_[g].receiveShadows, list_.opaqueDraws);
    if (runs <= kMaxGroupRuns) continue;
    // Too split: its members leave (from the next frame) and do not wait to join again until they move.
    for (const Span& sp : groups_[g].spans) {
      Member& m = members_[sp.member];
      if (!m.active) continue;
      m.active = false;
      --activeMembers_;
      if (auto it = tracked_.find(m.renderer); it != tracked_.end()) {
        it->second.member = kLeftOut;
        it->second.left = true;
      }
    }
  }
}

void DrawListBuilder::BakeStaticBatch() {
  ++bakes_;
  // Member indices are the old batch's: none may outlive it (a renderer gone since would otherwise
  // name a new member when another one comes at its address).
  for (auto& [renderer, t] : tracked_) {
    if (t.member >= 0) t.member = kNoMember;
  }
  members_.clear();
  groups_.clear();
  shadowSpans_.clear();
  activeMembers_ = 0;
  // Each vertex placed as the lit shader would: the model matrix times the point, and its 3x3 part
  // times the normal (not normalised: the shader normalises per pixel).
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> shadowIndices;
  std::vector<std::vector<std::uint32_t>> groupIndices;
  const auto addSpan = [](std::vector<Span>& spans, std::uint32_t member, std::size_t first, std::size_t end) {
    if (end == first) return;
    if (!spans.empty() && spans.back().member == member) {
      spans.back().count += static_cast<std::uint32_t>(end - first);
    } else {
      spans.push_back({member, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first)});
    }
  };
  for (const Candidate& c : candidates_) {
    Tracked& t = tracked_[c.renderer];
    const Mesh& mesh = **c.mesh;
    if (vertices.size() + mesh.vertexCount() > kMaxBatchVertices) {
      t.member = kLeftOut;
      continue;
    }
    const auto member = static_cast<std::uint32_t>(members_.size());
    const MeshRenderer& mr = *c.renderer;
    Member& m = members_.emplace_back();
    m.renderer = c.renderer;
    m.mesh = *c.mesh;
    m.version = mesh.version();
    m.model = c.model;
    for (const auto& mat : mr.sharedMaterials()) m.materials.push_back(mat.get());
    m.receiveShadows = mr.receiveShadows;
    m.castShadows = mr.castShadows;
    m.seen = generation_;
    m.drawsFrom = c.member ? generation_ : generation_ + 1;  // this frame draws the others on their own
    t.member = static_cast<std::int32_t>(member);
    ++activeMembers_;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto& mv = mesh.vertices();
    const auto& mn = mesh.normals();
    const auto& mu = mesh.uv();
    for (std::size_t i = 0; i < mv.size(); ++i) {
      vertices.push_back(c.model.MultiplyPoint3x4(mv[i]));
      normals.push_back(c.model.MultiplyVector(i < mn.size() ? mn[i] : Vector3::Up()));
      uvs.push_back(i < mu.size() ? mu[i] : Vector2::Zero());
    }
    const auto& mats = mr.sharedMaterials();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const std::shared_ptr<Material>& mat = mats[std::min(static_cast<std::size_t>(s), mats.size() - 1)];
      std::size_t g = 0;
      while (g < groups_.size() && !(groups_[g].material == mat && groups_[g].receiveShadows == mr.receiveShadows)) ++g;
      if (g == groups_.size()) {
        groups_.push_back({mat, mr.receiveShadows, {}});
        groupIndices.emplace_back();
      }
      std::vector<std::uint32_t>& gi = groupIndices[g];
      const std::size_t first = gi.size();
      for (const std::uint32_t i : mesh.GetTriangles(s)) gi.push_back(base + i);
      addSpan(groups_[g].spans, member, first, gi.size());
      if (mr.castShadows) {
        const std::size_t sf = shadowIndices.size();
        for (const std::uint32_t i : mesh.GetTriangles(s)) shadowIndices.push_back(base + i);
        addSpan(shadowSpans_, member, sf, shadowIndices.size());
      }
    }
  }
  if (staticBatch_ == nullptr) {
    staticBatch_ = std::make_shared<Mesh>();
    staticBatch_->name = "Static batch";
  }
  Mesh& batch = *staticBatch_;
  batch.Clear();
  batch.SetVertices(std::move(vertices));
  batch.SetNormals(std::move(normals));
  batch.SetUVs(0, std::move(uvs));
  batch.SetSubMeshCount(static_cast<int>(groups_.size()) + 1);
  batch.SetTriangles(std::move(shadowIndices), 0);
  for (std::size_t g = 0; g < groups_.size(); ++g)
    batch.SetTriangles(std::move(groupIndices[g]), static_cast<int>(g) + 1);
  batch.RecalculateBounds();
}

std::size_t DrawListBuilder::AddStaticRuns(const std::vector<Span>& spans, int subMesh, Material* material,
                                           bool receiveShadows, std::vector<MeshDraw>& out) {
  std::size_t runs = 0;
  const auto draws = [this](const Span& s) {
    const Member& m = members_[s.member];
    return m.active && m.drawsFrom <= generation_;
  };
  std::size_t i = 0;
  while (i < spans.size()) {
    if (!draws(spans[i])) {
      ++i;
      continue;
    }
    const std::uint32_t first = spans[i].first;
    std::uint32_t end = first;
    // Spans of one submesh follow each other: a run ends at the first member that left.
    for (; i < spans.size() && draws(spans[i]); ++i) end = spans[i].first + spans[i].count;
    out.push_back(
        {staticBatch_.get(), subMesh, material, receiveShadows, end - first, list_.instances.size(), 1, first});
    list_.instances.push_back(Matrix4x4::Identity());
    ++runs;
  }
  return runs;
}

void DrawListBuilder::ScreenRect::Add(const ScreenRect& o) {
  minX = std::min(minX, o.minX);
  minY = std::min(minY, o.minY);
  maxX = std::max(maxX, o.maxX);
  maxY = std::max(maxY, o.maxY);
}

DrawListBuilder::ScreenRect DrawListBuilder::RectOf(const Transparent& t) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The sphere lies in the view-space box c ± r; over that box x / z and y / z are largest and
  // smallest at its corners. A sphere reaching the camera plane may cover anything.
  const Vector3 c = list_.view.view.MultiplyPoint3x4(t.center);
  const float r = t.radius;
  const float zNear = c.z - r;
  if (!(zNear > 1e-3f)) return {-kInf, -kInf, kInf, kInf};
  const float zFar = c.z + r;
  // A margin against rounding: the sphere is a loose bound already, so this costs no batches.
  constexpr float kMargin = 1e-4f;
  return {
      std::min((c.x - r) / zNear, (c.x - r) / zFar) - kMargin, std::min((c.y - r) / zNear, (c.y - r) / zFar) - kMargin,
      std::max((c.x + r) / zNear, (c.x + r) / zFar) + kMargin, std::max((c.y + r) / zNear, (c.y + r) / zFar) + kMargin};
}

void DrawListBuilder::BatchTransparent() {
  // Back to front along the camera's forward axis; equal distances keep the gathering order.
  std::sort(transparentOrder_.begin(), transparentOrder_.end(),
            [](const TransparentOrder& a, const TransparentOrder& b) {
              return a.distance != b.distance ? a.distance > b.distance : a.item < b.item;
            });
  // Each item joins the latest batch that draws like it, unless a batch after that one covers
  // some of the same screen: joining moves the item ahead of those batches, which is only
  // invisible where they share no pixel. So every two items that may share a pixel keep their
  // back-to-front order, and inside a batch the items stay back to front (an instanced draw
  // blends its instances in order).
  std::vector<TransparentBatch>& batches = transparentBatches_;
  for (const TransparentOrder& o : transparentOrder_) {
    Transparent& t = transparent_[o.item];
    std::size_t join = BatchSet::kNone;
    bool rectKnown = false;
    ScreenRect rect{};
    const std::size_t n = batches.size();
    for (std::size_t back = 1; back <= std::min(n, kTransparentLookBack); ++back) {
      TransparentBatch& b = batches[n - back];
      const Transparent& head = transparent_[b.first];
      if (head.mesh == t.mesh && head.subMesh == t.subMesh &&
          (head.material == t.material || head.material->DrawsLike(*t.material))) {
        join = n - back;
        break;
      }
      if (!rectKnown) {
        rect = RectOf(t);
        rectKnown = true;
      }
      if (!b.rectKnown) {
        b.rect = RectOf(head);
        for (std::uint32_t i = head.next; i != kEnd; i = transparent_[i].next) b.rect.Add(RectOf(transparent_[i]));
        b.rectKnown = true;
      }
      if (b.rect.Overlaps(rect)) break;
    }
    if (join == BatchSet::kNone) {
      batches.push_back({o.item, o.item, 1, {}, false});
      continue;
    }
    TransparentBatch& b = batches[join];
    transparent_[b.last].next = o.item;
    b.last = o.item;
    ++b.count;
    if (b.rectKnown) b.rect.Add(rectKnown ? rect : RectOf(t));
  }
  DrawList& l = list_;
  for (const TransparentBatch& b : batches) {
    const Transparent& head = transparent_[b.first];
    l.transparentDraws.push_back(
        {head.mesh, head.subMesh, head.material, true, head.indexCount, l.instances.size(), b.count});
    for (std::uint32_t i = b.first; i != kEnd; i = transparent_[i].next) l.instances.push_back(transparent_[i].model);
  }
}

}  // namespace host
