// Stamping steps of the real rig: a vehicle with a StampersManager row of heads and a TilesStorage
// magazine, inside a stamping trigger, driven lane by lane over a zone of real StampedTile cells
// (the stamp cell prefab, shrunk to a 0.5-unit grid). Every benchmark iteration is one world frame
// holding exactly one physics step.
//
//   BM_RigStep            the rig's share of the physics step (every FixedUpdate: casts, stamps,
//                         reloads), timed between two probe components that run first and last in
//                         the fixed phase; baseline in the same iteration: the same rays cast through
//                         PhysicsWorld::Raycast with no game code; `ratio` = rig / raw rays
//   BM_RigStepBreakdown   allocations of the cast, stamp and reload loops apart, calling the same
//                         public operations the manager's step calls, in its order
//
//   game_stamping_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "framework/utils/trigger_event.h"
#include "framework/utils/utils_types.h"
#include "game/economy/economy_types.h"
#include "game/economy/income_ui.h"
#include "game/hud/hud_types.h"
#include "game/hud/progress_bar.h"
#include "game/persistence/data_saver.h"
#include "game/rig/player_effects.h"
#include "game/rig/rig_types.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamper.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/vibrator.h"
#include "host/anim/anim_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/content/content_loader.h"
#include "host/core/log.h"
#include "host/core/quaternion.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/storage/data_folder.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"
#include "host_backends/bullet_probe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 0.02;   // one frame = one physics step at the default fixed step
constexpr float kCellSpacing = 0.5f;     // world units between neighbouring cell centres
constexpr float kCellFootprint = 0.45f;  // cell scale on the 0.5 grid: a gap between neighbours
constexpr float kHeadHeight = 0.8f;      // local y of the head row above the vehicle's origin
constexpr float kVehicleY = 0.2f;        // so the front ray (1 unit) reaches the cells' top face
constexpr std::int32_t kMagazine = 3000;

// The fixed phase of the frame being measured: set by the two probes.
struct StepWindow {
  Clock::time_point start;
  Clock::time_point end;
  long allocStart = 0;
  long allocEnd = 0;
};
StepWindow gWindow;

// Runs first in every physics step (before the manager and the heads).
class RigStepClockStart : public host::Component {
 public:
  void FixedUpdate() override {
    gWindow.allocStart = alloc_counter::gAllocations.load(std::memory_order_relaxed);
    gWindow.start = Clock::now();
  }
  static void Describe(host::TypeBuilder<RigStepClockStart>& t) { t.Order(-1000000); }
};

// Runs last in every physics step, before the simulation.
class RigStepClockEnd : public host::Component {
 public:
  void FixedUpdate() override {
    gWindow.end = Clock::now();
    gWindow.allocEnd = alloc_counter::gAllocations.load(std::memory_order_relaxed);
  }
  static void Describe(host::TypeBuilder<RigStepClockEnd>& t) { t.Order(1000000); }
};

std::shared_ptr<host::Material> MakeMaterial(const std::string& name) {
  auto m = std::make_shared<host::Material>();
  m->name = name;
  return m;
}

// A world with the HUD collaborators the stamp path reaches (save owner, money counter with its
// icon, zone bar), a stamping trigger over the zone, the vehicle and the zone.
class StampingScene {
 public:
  // `side` × `side` cells, `heads` heads; the vehicle moves `stepZ` units per physics step.
  StampingScene(int side, int heads, float stepZ) : side_(side), heads_(heads), stepZ_(stepZ) {
    host::Log::SetStderrLevel(host::LogLevel::Error);
    static int counter = 0;
    dataDir_ =
        fs::temp_directory_path() / ("stamping-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dataDir_);
    host::DataFolder::Set(dataDir_);
    RegisterTypes();
    physics.Attach(world);

    host::GameObject* camera = world.CreateObject("Main Camera");
    camera->SetTag(host::Camera::kMainCameraTag);
    camera->transform().SetPosition(ZoneCentre() + host::Vector3{0.0f, 20.0f, -15.0f});
    camera->transform().SetRotation(host::Quaternion::Euler(host::Vector3{50.0f, 0.0f, 0.0f}));
    camera->AddComponent<host::Camera>();

    host::GameObject* saverGo = world.CreateObject("Saver");
    saverGo->SetActive(false);
    saverGo->AddComponent<DataSaver>()->enableSave = false;
    saverGo->SetActive(true);

    host::GameObject* money = world.CreateObject("Money");
    money->SetActive(false);
    money->AddComponent<host::RectTransform>();
    host::GameObject* icon = world.CreateObject("Icon", &money->transform());
    icon->AddComponent<host::RectTransform>();
    world.CreateObject("Amount", &money->transform())->AddComponent<host::Text>();
    money->AddComponent<IncomeUI>()->moneyIcon = icon;
    money->SetActive(true);

    host::GameObject* barGo = world.CreateObject("ZoneBar");
    barGo->SetActive(false);
    barGo->AddComponent<host::RectTransform>();
    barGo->AddComponent<host::Slider>();
    auto* percent = world.CreateObject("Percent", &barGo->transform())->AddComponent<host::Text>();
    barGo->AddComponent<ProgressBar>()->progressText = percent;
    barGo->SetActive(true);

    world.CreateObject("StepClock Start")->AddComponent<RigStepClockStart>();
    world.CreateObject("StepClock End")->AddComponent<RigStepClockEnd>();

    const float extent = static_cast<float>(side_) * kCellSpacing;
    host::GameObject* area = world.CreateObject("StampingArea");
    area->transform().SetPosition(ZoneCentre() + host::Vector3{0.0f, 1.0f, 0.0f});
    auto* box = area->AddComponent<host::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(host::Vector3{extent + 20.0f, 4.0f, extent + 20.0f});
    area->AddComponent<Orvane::TriggerEvent>()->TagFilter = {"Player"};
    area->AddComponent<StampingTrigger>();

    host::FolderContentSource folder(STAMP_SOURCE_CONTENT_DIR);

    host::ContentLoader loader(world, folder);
    auto cell = loader.LoadPrefab("prefabs/rig/stamp_cell.prefab.json");
    if (!cell) {
      error_ = "stamp cell prefab: " + cell.error().message;
      return;
    }
    cellTemplate_ = cell.value();
    cellTemplate_->transform().SetLocalScale(host::Vector3{kCellFootprint, 1.0f, kCellFootprint});

    MakeVehicle();
    BuildZone();
    world.Step(kFrameSeconds);  // the trigger sees the vehicle
    if (!rig->isCheckingStampable) error_ = "the vehicle did not enter the stamping trigger";
    if (static_cast<int>(rig->stampers().size()) != heads_) error_ = "the rig did not build its heads";
  }

  ~StampingScene() {
    physics.Detach();
    host::DataFolder::Set({});
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  StampingScene(const StampingScene&) = delete;
  StampingScene& operator=(const StampingScene&) = delete;

  // Empty when the scene is ready; else what went wrong.
  const std::string& error() const { return error_; }

  // Moves the vehicle one physics step along its route: lanes along +z, each as wide as the row;
  // a fresh zone once the last lane is done. Untimed work (zone rebuild, magazine refill) happens
  // here, before the frame.
  void Advance() {
    if (storage->currentTilesCount < heads_) storage->Refill();
    z_ += stepZ_;
    if (z_ > LaneEnd()) {
      z_ = -1.0f;
      ++lane_;
      if (LaneX(lane_) - RowHalfWidth() > static_cast<float>(side_ - 1) * kCellSpacing) {
        lane_ = 0;
        BuildZone();
      }
    }
    vehicle->transform().SetPosition(host::Vector3{LaneX(lane_), kVehicleY, z_});
  }

  // The rays the heads cast in the last step, through PhysicsWorld::Raycast with no game code:
  // the centre ray, and the front ray where the centre one missed. Returns the rays cast.
  int CastRawRays(int& centreHits) {
    int rays = 0;
    host::RaycastHit hit;
    const auto mask = host::LayerMask(StampedTile::kStampCellLayer);
    for (const host::Ref<Stamper>& head : rig->stampers()) {
      host::Transform* centre = head->centerRaySource.Get();
      ++rays;
      if (physics.Raycast(centre->position(), centre->forward(), hit, Stamper::kCenterRayLength, mask)) {
        ++centreHits;
        continue;
      }
      host::Transform* front = head->frontRaySource.Get();
      ++rays;
      physics.Raycast(front->position(), front->forward(), hit, Stamper::kFrontRayLength, mask);
    }
    return rays;
  }

  host::PhysicsWorld physics;  // outlives the world's objects
  host::World world;
  host::GameObject* vehicle = nullptr;
  StampersManager* rig = nullptr;
  TilesStorage* storage = nullptr;
  StampingZone* zone = nullptr;
  int zonesBuilt = 0;

 private:
  static void RegisterTypes() {
    host::RegisterPhysicsTypes();
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterUiTypes();
    Orvane::RegisterUtilsTypes();
    RegisterRigTypes();
    RegisterHudTypes();
    RegisterEconomyTypes();
    RegisterPersistenceTypes();
    host::Types().Register<RigStepClockStart>("RigStepClockStart");
    host::Types().Register<RigStepClockEnd>("RigStepClockEnd");
  }

  host::Vector3 ZoneCentre() const {
    const float mid = static_cast<float>(side_ - 1) * kCellSpacing * 0.5f;
    return host::Vector3{mid, 0.0f, mid};
  }
  float RowHalfWidth() const { return static_cast<float>(heads_ - 1) * StampersManager::kStamperSpacing * 0.5f; }
  // Vehicle x of a lane: the row's leftmost head over cell column lane × heads, so every head
  // sits over a cell column.
  float LaneX(int lane) const { return static_cast<float>(lane * heads_) * kCellSpacing + RowHalfWidth(); }
  float LaneEnd() const { return static_cast<float>(side_) * kCellSpacing + 0.5f; }

  void MakeVehicle() {
    const auto base = MakeMaterial("Base");
    const auto top = MakeMaterial("Top");

    host::GameObject* headT = world.CreateTemplate("Stamper");
    auto* stamperTemplate = headT->AddComponent<Stamper>();
    host::GameObject* headTile = world.CreateObject("Tile", &headT->transform());
    auto* headMesh = headTile->AddComponent<host::MeshRenderer>();
    headMesh->SetSharedMaterials({base, top});
    stamperTemplate->tile = headTile->AddComponent<Tile>();
    stamperTemplate->tile->mainRenderer = headMesh;
    const host::Quaternion down = host::Quaternion::Euler(host::Vector3{90.0f, 0.0f, 0.0f});
    host::GameObject* centre = world.CreateObject("Center", &headT->transform());
    centre->transform().SetLocalRotation(down);
    host::GameObject* front = world.CreateObject("Front", &headT->transform());
    front->transform().SetLocalPositionAndRotation(host::Vector3{0.0f, 0.0f, 0.5f}, down);
    stamperTemplate->centerRaySource = &centre->transform();
    stamperTemplate->frontRaySource = &front->transform();

    host::GameObject* tileT = world.CreateTemplate("StackTile");
    auto* stackMesh = tileT->AddComponent<host::MeshRenderer>();
    stackMesh->SetSharedMaterials({base, top});
    auto* tileTemplate = tileT->AddComponent<Tile>();
    tileTemplate->mainRenderer = stackMesh;
    tileTemplate->thickness = 0.1f;

    host::GameObject* smokeT = world.CreateTemplate("SmokeFx");
    smokeT->AddComponent<host::ParticleSystem>();

    vehicle = world.CreateObject("Vehicle");
    vehicle->SetActive(false);
    vehicle->SetTag("Player");
    vehicle->transform().SetPosition(host::Vector3{LaneX(0), kVehicleY, -1.0f});
    auto* body = vehicle->AddComponent<host::BoxCollider>();
    body->SetCenter(host::Vector3{0.0f, 0.5f, 0.0f});
    body->SetSize(host::Vector3{1.0f, 0.5f, 1.5f});
    auto* rb = vehicle->AddComponent<host::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    host::GameObject* holder = world.CreateObject("Stampers", &vehicle->transform());
    holder->transform().SetLocalPosition(host::Vector3{0.0f, kHeadHeight, 0.0f});
    host::GameObject* tilesHolder = world.CreateObject("Tiles", &vehicle->transform());
    tilesHolder->transform().SetLocalPosition(host::Vector3{0.0f, 0.5f, -1.0f});
    host::GameObject* bodyGo = world.CreateObject("Body", &vehicle->transform());
    bodyGo->AddComponent<Vibrator>()->stopDelay = 0.2f;
    host::GameObject* smokeGo = world.CreateObject("Smoke", &vehicle->transform());
    auto* smoke = smokeGo->AddComponent<StampingSmokeEmitter>();
    smoke->stopDelay = 0.2f;
    smoke->stampingSmokePrefab = smokeT->GetComponent<host::ParticleSystem>();

    auto* animator = vehicle->AddComponent<host::Animator>();
    auto controller = std::make_shared<host::AnimatorController>();
    controller->parameters.push_back({"isStamping", host::AnimatorParameterType::Bool, 0.0f});
    controller->states.push_back({});
    controller->states.back().name = "Idle";
    animator->controller = controller;
    vehicle->AddComponent<PlayerEffects>();

    storage = vehicle->AddComponent<TilesStorage>();
    storage->tilePrefab = tileTemplate;
    storage->tilesHolder = &tilesHolder->transform();
    storage->maxCapacity = kMagazine;
    storage->currentCapacity = kMagazine;
    storage->tileFlyingSpeed = 8.0f;
    storage->flyingTileMaxHeight = 100.0f;

    rig = vehicle->AddComponent<StampersManager>();
    rig->stamperPrefab = stamperTemplate;
    rig->startStampersCount = heads_;
    rig->stampersHolder = &holder->transform();

    vehicle->SetActive(true);
    world.Step(kFrameSeconds);  // every Start: the row is built
    storage->Refill();
  }

  // A fresh zone of unlocked cells (the previous one, if any, is destroyed first).
  void BuildZone() {
    if (zone != nullptr) {
      world.Destroy(&zone->gameObject());
      world.Step(kFrameSeconds);
    }
    host::GameObject* go = world.CreateObject("StampingZone" + std::to_string(zonesBuilt++));
    go->SetActive(false);
    zone = go->AddComponent<StampingZone>();
    zone->tileMaterial = MakeMaterial("Top");
    for (int z = 0; z < side_; ++z) {
      for (int x = 0; x < side_; ++x) {
        host::GameObject* c = world.Instantiate(*cellTemplate_, &go->transform());
        c->transform().SetLocalPosition(
            host::Vector3{static_cast<float>(x) * kCellSpacing, 0.0f, static_cast<float>(z) * kCellSpacing});
      }
    }
    go->SetActive(true);
    // Start, then the restoration of saved cells 0.05 s later (none here), then unlock.
    for (int i = 0; i < 4; ++i) world.Step(kFrameSeconds);
    zone->Enable();
  }

  int side_;
  int heads_;
  float stepZ_;
  int lane_ = 0;
  float z_ = -1.0f;
  host::GameObject* cellTemplate_ = nullptr;
  fs::path dataDir_;
  std::string error_;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Args: cells per side, heads, vehicle travel per step in hundredths of a unit (50 = a fresh cell
// row under every head every step; 10 ≈ 5 units per second).
void BM_RigStep(benchmark::State& state) {
  StampingScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<float>(state.range(2)) / 100.0f);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  double rigSeconds = 0;
  double rawSeconds = 0;
  double frameSeconds = 0;
  long allocs = 0;
  std::int64_t rays = 0;
  std::int64_t centreHits = 0;
  const std::int64_t stampsBefore = StampedTile::PaidStampsTotal();
  int rebuilds = scene.zonesBuilt;
  for (auto _ : state) {
    scene.Advance();
    const auto f0 = Clock::now();
    scene.world.Step(kFrameSeconds);
    const auto f1 = Clock::now();
    int hits = 0;
    const int cast = scene.CastRawRays(hits);
    const auto f2 = Clock::now();
    const double rig = Seconds(gWindow.end - gWindow.start);
    state.SetIterationTime(rig);
    rigSeconds += rig;
    rawSeconds += Seconds(f2 - f1);
    frameSeconds += Seconds(f1 - f0);
    allocs += gWindow.allocEnd - gWindow.allocStart;
    rays += cast;
    centreHits += hits;
  }
  const double steps = static_cast<double>(state.iterations());
  const double stamps = static_cast<double>(StampedTile::PaidStampsTotal() - stampsBefore);
  state.counters["ratio"] = rigSeconds / rawSeconds;
  state.counters["rig_us"] = rigSeconds * 1e6 / steps;
  state.counters["raw_us"] = rawSeconds * 1e6 / steps;
  state.counters["frame_us"] = frameSeconds * 1e6 / steps;
  state.counters["rays/step"] = static_cast<double>(rays) / steps;
  state.counters["hits/step"] = static_cast<double>(centreHits) / steps;
  state.counters["stamps/step"] = stamps / steps;
  state.counters["allocs/step"] = static_cast<double>(allocs) / steps;
  state.counters["allocs/stamp"] = stamps > 0 ? static_cast<double>(allocs) / stamps : 0.0;
  state.counters["zones"] = scene.zonesBuilt - rebuilds + 1;
}
BENCHMARK(BM_RigStep)
    ->ArgNames({"side", "heads", "cm/step"})
    ->Args({40, 10, 50})
    ->Args({40, 30, 50})
    ->Args({100, 10, 50})
    ->Args({100, 30, 50})
    ->Args({100, 30, 10})
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The three loops of the step apart, through the public operations the manager's step calls:
// every head casts, every head stamps the cell under it, the empty heads reload centre outwards.
// The rig itself is kept from stepping (no checking, no casting) so nothing runs twice; the world
// frame after them lets money flights land and the magazine stay full.
void BM_RigStepBreakdown(benchmark::State& state) {
  StampingScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0.5f);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  scene.rig->StopCheckingStampable();
  scene.rig->isCheckingStampable = false;
  scene.world.Step(kFrameSeconds);
  long castAllocs = 0;
  long stampAllocs = 0;
  long reloadAllocs = 0;
  double castSeconds = 0;
  double stampSeconds = 0;
  double reloadSeconds = 0;
  const std::int64_t stampsBefore = StampedTile::PaidStampsTotal();
  const auto& heads = scene.rig->stampers();
  auto allocations = [] { return alloc_counter::gAllocations.load(std::memory_order_relaxed); };
  for (auto _ : state) {
    scene.Advance();
    for (const host::Ref<Stamper>& h : heads) h->StartCastingRays();
    const long a0 = allocations();
    const auto t0 = Clock::now();
    for (const host::Ref<Stamper>& h : heads) h->FixedUpdate();
    const auto t1 = Clock::now();
    const long a1 = allocations();
    for (const host::Ref<Stamper>& h : heads) h->TileStamped();
    const auto t2 = Clock::now();
    const long a2 = allocations();
    scene.rig->AttachNewTiles();
    const auto t3 = Clock::now();
    const long a3 = allocations();
    for (const host::Ref<Stamper>& h : heads) h->StopCastingRays();
    castAllocs += a1 - a0;
    stampAllocs += a2 - a1;
    reloadAllocs += a3 - a2;
    castSeconds += Seconds(t1 - t0);
    stampSeconds += Seconds(t2 - t1);
    reloadSeconds += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t3 - t0));
    scene.world.Step(kFrameSeconds);
  }
  const double steps = static_cast<double>(state.iterations());
  const double stamps = static_cast<double>(StampedTile::PaidStampsTotal() - stampsBefore);
  state.counters["cast_us"] = castSeconds * 1e6 / steps;
  state.counters["stamp_us"] = stampSeconds * 1e6 / steps;
  state.counters["reload_us"] = reloadSeconds * 1e6 / steps;
  state.counters["stamps/step"] = stamps / steps;
  state.counters["cast_allocs/step"] = static_cast<double>(castAllocs) / steps;
  state.counters["stamp_allocs/stamp"] = stamps > 0 ? static_cast<double>(stampAllocs) / stamps : 0.0;
  state.counters["reload_allocs/step"] = static_cast<double>(reloadAllocs) / steps;
}
BENCHMARK(BM_RigStepBreakdown)
    ->ArgNames({"side", "heads"})
    ->Args({40, 30})
    ->Args({100, 30})
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Bullet's own allocations count too.
  host::bullet_probe::SetAllocator(alloc_counter::CountedAlloc, alloc_counter::CountedFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
