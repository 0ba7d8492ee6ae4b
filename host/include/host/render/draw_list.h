#pragma once
// DrawList: what one frame draws of the 3D scene, decided without a graphics API: the view
// (camera matrices, viewport, clear colour), the light with its fitted shadow box, and the draws
// of each pass in submission order, with per-instance model matrices and the expanded line and
// particle geometry in buffers that keep their capacity from frame to frame.
//
// DrawListBuilder makes it from the world's RenderScene and cameras. A backend uploads and
// submits the list; headless runs build it too (DrawListSystem), so draw counts are the same
// figures with and without a GPU. The list points at meshes and materials the scene owns: it is
// valid until the frame's deferred destructions run (the end of World::Step) and until the next
// Build.
//
// Passes, in the order a backend submits them:
//   1. shadow: opaque shadow casters in the light's box (only when `light.shadows`), then the
//      static batch's casters: still renderers baked in world space into one mesh (see below)
//   2. opaque: the static batch's groups of (material, receiveShadows), then groups of (mesh,
//      submesh, material, receiveShadows), one instanced draw each
//   3. transparent: back to front; neighbours in that order that draw alike (same mesh and
//      submesh, materials that draw the same) are one instanced draw, and so are farther ones
//      where nothing drawn in between overlaps them on screen. Invisible ones are left out.
//   4. stream: lines, then particle systems, as unlit triangles of `streamVertices`
// The overlay (user interface) is not part of the list: its sources build their own
// OverlayDrawList when a backend asks (host/render/overlay.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/color.h"
#include "host/core/matrix4x4.h"
#include "host/core/vector3.h"
#include "host/render/line_renderer.h"

namespace host {

class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderScene;
class World;

struct DrawView {
  bool hasCamera = false;  // false: the frame is only cleared (then the overlay)
  int width = 0;           // viewport, pixels
  int height = 0;
  Color clearColor;
  Matrix4x4 view;
  Matrix4x4 projection;
  Matrix4x4 viewProjection;
  Vector3 position;  // world space
  Vector3 forward;
  Vector3 right;
  Vector3 up;
};

struct DrawLight {
  Vector3 direction;  // world space, the way the light shines
  Color color;        // colour × intensity
  Color ambient;
  bool shadows = false;            // the shadow pass runs
  float shadowStrength = 0.0f;     // 0..1 for receivers; 0 without shadows
  Matrix4x4 shadowViewProjection;  // world to the shadow map's clip space
};

// One instanced draw of a mesh's submesh; a transparent draw's instances are back to front.
struct MeshDraw {
  // In the shadow pass, every submesh of the mesh in one draw (their indices follow each other).
  static constexpr int kWholeMesh = -1;
  Mesh* mesh = nullptr;
  int subMesh = 0;               // or kWholeMesh
  Material* material = nullptr;  // null in the shadow pass
  bool receiveShadows = true;
  std::uint32_t indexCount = 0;   // of the submesh (or the whole mesh) from firstIndex on, > 0
  std::size_t firstInstance = 0;  // in DrawList::instances
  std::size_t instanceCount = 0;  // > 0
  std::uint32_t firstIndex = 0;   // into the submesh's indices: a run of the static batch
};

// One draw of the stream pass: a range of DrawList::streamIndices.
struct StreamDraw {
  const Material* material = nullptr;  // null: the default unlit material
  bool particleSpot = false;           // textureless particles: the backend's soft round spot
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
};

struct DrawList {
  std::uint64_t frame = 0;  // Time::frameCount() of the world when built
  DrawView view;
  DrawLight light;
  std::vector<MeshDraw> shadowDraws;
  std::vector<MeshDraw> opaqueDraws;
  std::vector<MeshDraw> transparentDraws;  // back to front, by batch
  std::vector<Matrix4x4> instances;        // model matrices (local to world), every pass's in one buffer
  std::vector<LineVertex> streamVertices;
  std::vector<std::uint32_t> streamIndices;  // already offset into streamVertices
  std::vector<StreamDraw> streamDraws;
  int objectsDrawn = 0;  // mesh renderers inside the view
  // Mesh renderers outside it (they may still cast shadows), or inside it with nothing visible
  // (only transparent submeshes whose material's alpha is 0).
  int objectsCulled = 0;
  int particlesDrawn = 0;
  int staticBakes = 0;  // how many times the builder baked its static batch, this frame's bake included

  // Draw calls as an instancing backend issues them: one per MeshDraw and StreamDraw, the
  // shadow pass included.
  int DrawCalls() const;
  int ShadowDrawCalls() const { return static_cast<int>(shadowDraws.size()); }
  // Triangles of every pass (instances counted), the shadow pass included.
  std::int64_t Triangles() const;
  // Empties every list, keeping the buffers' capacity.
  void Clear();
  // One line per draw of every pass (pass, mesh, submesh, material, instances, indices), for
  // finding what a frame's draw calls are.
  std::string Describe() const;
};

class DrawListBuilder {
 public:
  DrawListBuilder();
  ~DrawListBuilder();
  DrawListBuilder(const DrawListBuilder&) = delete;
  DrawListBuilder& operator=(const DrawListBuilder&) = delete;

  // Rebuilds the list from `world`'s main camera and light and `scene`'s renderers.
  // `shadowMap`: the backend has a shadow map to draw into (false: no shadow pass).
  const DrawList& Build(World& world, const RenderScene& scene, bool shadowMap = true);
  const DrawList& list() const { return list_; }

 private:
  struct BatchKey {
    const Mesh* mesh;
    int subMesh;
    const Material* material;
    bool receiveShadows;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const;
  };
  struct Batch {
    BatchKey key{};
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<Matrix4x4> models;
    std::uint64_t generation = 0;  // the frame (BatchSet::generation) it was last used in
  };
  // Batches keyed by what they draw. Keys and their storage stay from frame to frame, so a frame
  // that draws what the last one drew allocates nothing; `order` is this frame's batches in
  // first-seen order (the submission order).
  struct BatchSet {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;  // key → slot
    std::vector<Batch> slots;
    std::vector<std::size_t> order;
    std::uint64_t generation = 0;
    std::size_t last = kNone;  // the slot Get returned last
    void Reset();
    Batch& Get(const BatchKey& key, Mesh* mesh, Material* material);
  };
  static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);
  struct Transparent {
    Mesh* mesh;
    int subMesh;
    Material* material;
    std::uint32_t indexCount;  // of the submesh, > 0
    std::uint32_t next;        // the next item of its batch (back to front), kEnd for the last
    Vector3 center;            // bounding sphere, world space
    float radius;
    Matrix4x4 model;
  };
  // What the sort moves: a transparent item's distance along the camera's forward axis and its
  // place in transparent_ (the gathering order, which breaks ties).
  struct TransparentOrder {
    float distance;
    std::uint32_t item;
  };
  // A bound of what an item covers on screen, in view-space slopes (x / z, y / z), which the
  // perspective projection maps to the screen by a scale and a shift: rectangles that do not meet
  // here cover no pixel in common.
  struct ScreenRect {
    float minX, minY, maxX, maxY;
    bool Overlaps(const ScreenRect& o) const {
      return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    void Add(const ScreenRect& o);
  };
  struct TransparentBatch {
    std::uint32_t first;  // items, linked through Transparent::next
    std::uint32_t last;
    std::size_t count;
    ScreenRect rect;  // of every item, once rectKnown
    bool rectKnown;   // computed only when another draw has to be tested against it
  };

  // The static batch: renderers of opaque submeshes only that stood still for kSettleFrames are
  // baked, placed by their model matrices, into one mesh of the builder's own: submesh 0 holds the
  // casters' triangles (the shadow pass), submesh 1 + g those of group g (one material and
  // receiveShadows setting). A member that moves, changes or goes leaves the batch without a bake:
  // its index spans are skipped, so a submesh draws as the runs of spans of members still in place.
  // The batch is baked again only when the renderers waiting to join are at least as many as its
  // members (a level that came: the game's props and scenery all at once), never for a few movers.
  static constexpr std::uint32_t kSettleFrames = 30;  // still frames before a renderer may join
  static constexpr std::size_t kMinBake = 8;          // renderers waiting before a bake is worth it
  // Runs a group may split into before its members leave the batch for good (they then draw as
  // instances of their meshes: a level's cells, each leaving when it is stamped, would otherwise
  // draw as many runs as there are gaps).
  static constexpr std::size_t kMaxGroupRuns = 4;
  static constexpr std::size_t kMaxBatchVertices = std::size_t{1} << 22;
  static constexpr std::int32_t kNoMember = -1;
  static constexpr std::int32_t kLeftOut = -2;  // did not fit the batch, or left a split group: waits for its next move
  struct Tracked {                              // every renderer's last state
    Matrix4x4 model;
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    std::uint64_t seen = 0;    // the generation_ it was last seen in
    std::uint64_t serial = 0;  // the renderer's sceneSerial: a new one at this address starts afresh
    std::uint32_t stillFrames = 0;
    std::int32_t member = kNoMember;  // in members_, or kNoMember, kLeftOut
    // It was a member and left: it joins at the next bake but is no reason for one (a mover that
    // stops now and then would otherwise bake the batch again and again).
    bool left = false;
  };
  struct Member {
    const MeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;  // held, so that no other mesh comes back at its address
    std::uint64_t version = 0;
    Matrix4x4 model;
    std::vector<const Material*> materials;  // the renderer's, as baked
    bool receiveShadows = true;
    bool castShadows = true;
    bool active = true;  // false once it moved, changed or went: its spans are skipped until the next bake
    std::uint64_t seen = 0;
    std::uint64_t drawsFrom = 0;  // the first generation_ the batch draws it in
  };
  struct Span {  // one member's indices in one submesh of the batch
    std::uint32_t member, first, count;
  };
  struct Group {
    std::shared_ptr<Material> material;
    bool receiveShadows;
    std::vector<Span> spans;
  };
  struct Candidate {  // a renderer that the next bake would take
    const MeshRenderer* renderer;
    const std::shared_ptr<Mesh>* mesh;  // its filter's, alive for this frame
    Matrix4x4 model;
    bool member;  // drawn by the batch this frame already (else drawn on its own this frame)
  };

  void Gather(World& world, const RenderScene& scene);
  // Updates `mr`'s tracking; true when its static batch member draws it this frame.
  bool StaticBatchDraws(const MeshRenderer* mr, const std::shared_ptr<Mesh>& mesh, const Matrix4x4& model,
                        bool allOpaque);
  // Retires members not seen this frame, bakes when enough renderers wait, adds the batch's draws.
  void FlushStaticBatch();
  void BakeStaticBatch();
  // Appends one draw per run of active members' spans of the batch's submesh `subMesh`; returns
  // how many.
  std::size_t AddStaticRuns(const std::vector<Span>& spans, int subMesh, Material* material, bool receiveShadows,
                            std::vector<MeshDraw>& out);
  void Flatten(const BatchSet& set, std::vector<MeshDraw>& out);
  void BatchTransparent();
  ScreenRect RectOf(const Transparent& t) const;

  DrawList list_;
  BatchSet mainBatches_;
  BatchSet shadowBatches_;
  std::vector<Transparent> transparent_;
  std::vector<TransparentOrder> transparentOrder_;
  std::vector<TransparentBatch> transparentBatches_;
  std::vector<ParticleSystem*> particleSystems_;
  std::unordered_map<const MeshRenderer*, Tracked> tracked_;
  std::uint64_t generation_ = 0;
  std::size_t trackedSeen_ = 0;  // renderers looked up this frame
  std::vector<Member> members_;
  std::size_t activeMembers_ = 0;
  std::vector<Group> groups_;
  std::vector<Span> shadowSpans_;
  std::vector<Candidate> candidates_;  // this frame's active members and waiting renderers
  std::size_t waiting_ = 0;            // renderers in candidates_ that are not members and never left
  int bakes_ = 0;
  std::shared_ptr<Mesh> staticBatch_;  // kept for the builder's life: a backend keeps its buffers
};

}  // namespace host
