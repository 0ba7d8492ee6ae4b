#include "game/autoplay/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/economy/fill_up_tiles_button.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_station.h"
#include "game/economy/upgrade_ui.h"
#include "game/flow/bonus_level.h"
#include "game/flow/game_over_ui.h"
#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/hud/indicator.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamper.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tiles_storage.h"
#include "game/supply/tiles_producer_v2.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/pointer_relocator.h"
#include "game/vehicle/pool.h"
#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/core/plane.h"
#include "host/input/input.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/services/advertising.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_system.h"

namespace {

// Seconds a cell may stay the target before the bot gives it up for a while.
constexpr double kTargetSeconds = 6.0;
// Seconds a given-up cell is passed over.
constexpr double kSkipSeconds = 8.0;
// Seconds without progress that count as stuck.
constexpr double kStuckSeconds = 1.5;
// Seconds in stamping mode without a paid stamp, with the magazine empty, after which the heads
// still loaded are taken to be out of reach of every cell left (the outer heads of a wide row next
// to a wall): the bot drives to load, which fills the middle heads again.
constexpr double kStampStallSeconds = 20.0;
// Seconds at most the bot spends backing out of a zone after such a stall with tiles loaded.
constexpr double kBackOutSeconds = 6.0;
// World units from the loading volume's centre at which the vehicle stops.
constexpr float kFactoryStop = 0.3f;
// Seconds without a new tile, with nothing on the way, after which a factory has nothing more to give.
constexpr double kFactoryIdleSeconds = 2.5;
// Tiles in the magazine at the loading picture.
constexpr int kFactoryShotTiles = 6;
// Unscaled seconds from the end-of-level screen's button taking presses to its picture (it fades in).
constexpr double kEndScreenShotDelay = 0.8;
// Seconds from a zone's finish to its picture, so the decorations' swap shows.
constexpr double kZoneShotDelay = 0.6;
// Cells stamped in the pool before its picture.
constexpr std::size_t kPoolShotCells = 80;
// Seconds an arrow stays shown before its picture: it has glided onto its place by then.
constexpr double kIndicatorsShotDelay = 0.5;
// World units from the vehicle's centre to the side of its collider (it is about 1.8 wide).
constexpr float kVehicleHalf = 0.9f;
// Pixels of the probe steps used to measure how the pointer projection maps the screen.
constexpr float kProbePixels = 24.0f;
// Seconds a drive to the upgrade station may take before the bot gives the visit up.
constexpr double kStationDriveSeconds = 15.0;
// Seconds between two presses on the upgrade panel (the first waits for the station picture).
constexpr double kBuySeconds = 0.3;
// World units an obstacle's rectangle grows by on each side for routing: the vehicle's half width and room to turn.
constexpr float kObstacleMargin = kVehicleHalf + 0.3f;
// World units of the rectangle the vehicle's centre can never enter: its box does not turn with
// the body, so it is the collider grown by the box's half width (less a hair).
constexpr float kObstacleNear = kVehicleHalf - 0.05f;
// World units from the vehicle within which a corner of the way counts as reached.
constexpr float kCornerReached = 0.4f;
// Seconds between two plans of the way round obstacles to the same goal.
constexpr double kRouteSeconds = 0.25;
// World units the goal may move before the way is planned again.
constexpr float kRouteGoalMoves = 0.3f;
// Heights (world y) the vehicle's box spans: a collider wholly above or below is no obstacle.
constexpr float kHullBottom = 0.1f;
constexpr float kHullTop = 1.3f;
// Extra cost, in world units, of a cell whose straight line from the vehicle crosses an obstacle.
constexpr float kBlockedCellCost = 6.0f;

float Vector2Distance(host::Vector2 a, host::Vector2 b) { return (a - b).Magnitude(); }

host::Vector3 Flat(host::Vector3 v) { return {v.x, 0.0f, v.z}; }

float FlatDistance(host::Vector3 a, host::Vector3 b) { return Flat(a - b).Magnitude(); }

host::Vector3 HeadPoint(const Stamper& s) {
  if (host::Transform* t = s.centerRaySource.Get()) return t->position();
  return s.transform().position();
}

// The centre of a collider's world bounds, or its object's position when physics has not placed it.
host::Vector3 VolumeCentre(const host::GameObject& go) {
  if (const auto* c = go.GetComponent<host::Collider>()) {
    host::Vector3 lo;
    host::Vector3 hi;
    c->GetBounds(lo, hi);
    if ((hi - lo).SqrMagnitude() > 0.0f) return (lo + hi) * 0.5f;
  }
  return go.transform().position();
}

// Whether a scene search (World::FindObjectsOfType) would find `c` now: the walk passes over
// objects being destroyed and their subtrees, and over inactive objects and disabled components
// unless asked for them.
bool Findable(const host::Component& c, bool includeInactive) {
  if (c.isPendingDestroy() || (!includeInactive && !c.enabled())) return false;
  for (const host::Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject().isPendingDestroy()) return false;
  }
  return includeInactive || c.gameObject().activeInHierarchy();
}

// The first of `list` a scene search would find now (what World::FindObjectOfType returns).
template <class T>
T* FirstFindable(const std::vector<host::Ref<T>>& list, bool includeInactive) {
  for (const host::Ref<T>& r : list) {
    if (T* t = r.Get(); t != nullptr && Findable(*t, includeInactive)) return t;
  }
  return nullptr;
}

// Every T in the scene, inactive ones included, in the order of the world's searches.
template <class T>
void FindAll(const host::World& world, std::vector<host::Ref<T>>& out) {
  out.clear();
  world.ForEachObjectOfType<T>(true, [&](T* t) { out.emplace_back(t); });
}

}  // namespace

AutoplayBot::AutoplayBot(host::World& world) : world_(world) {}

AutoplayBot::~AutoplayBot() { Uninstall(); }

void AutoplayBot::Install() {
  if (installed_) return;
  input_ = world_.GetService<host::Input>();
  ui_ = world_.GetService<host::UiSystem>();
  if (input_ != nullptr) input_->SetSource(&source_);
  world_.AddSystem(this);
  installed_ = true;
}

void AutoplayBot::Uninstall() {
  if (!installed_) return;
  if (input_ != nullptr && input_->source() == &source_) input_->SetSource(nullptr);
  world_.RemoveSystem(this);
  installed_ = false;
}

std::optional<std::string> AutoplayBot::TakeShotRequest() {
  std::optional<std::string> out;
  out.swap(shotRequest_);
  return out;
}

void AutoplayBot::RequestShot(const char* name) {
  if (shotsTaken_[name]) return;
  shotsTaken_[name] = true;
  shotRequest_ = name;
  host::Log::Info("autoplay.shot: {} at game time {:.2f} s", name, world_.time().time());
}

void AutoplayBot::CheckIndicatorsShot() {
  if (shotsTaken_[kShotIndicators] || shotRequest_) return;
  // The HUD's arrows are made once with the scene (the pool too), so one search finds them all.
  if (indicators_.empty()) {
    FindAll(world_, indicators_);
    if (indicators_.empty()) return;
  }
  const bool shown = std::any_of(indicators_.begin(), indicators_.end(),
                                 [](const host::Ref<Indicator>& i) { return i && i->IsShown(); });
  const double now = world_.time().time();
  if (!shown) {
    indicatorShownSince_ = -1;
    return;
  }
  if (indicatorShownSince_ < 0) indicatorShownSince_ = now;
  if (now - indicatorShownSince_ >= kIndicatorsShotDelay) RequestShot(kShotIndicators);
}

bool AutoplayBot::FindVehicle(Vehicle& v) {
  if (!vehicle_) vehicle_ = world_.FindObjectOfType<PlayerController>(true);
  PlayerController* pc = vehicle_.Get();
  if (pc == nullptr) return false;
  v.controller = pc;
  v.storage = pc->GetComponent<TilesStorage>();
  v.stampers = pc->GetComponent<StampersManager>();
  return v.storage != nullptr && v.stampers != nullptr;
}

void AutoplayBot::LateStep() {
  // The frame's time goes to what the bot decided in the frame before.
  const double dt = world_.time().deltaTime();
  if (visit_ != Visit::None) {
    seconds_.station += dt;
  } else if (mode_ == Mode::ToFactory) {
    seconds_.toFactory += dt;
  } else if (mode_ == Mode::Loading) {
    seconds_.loading += dt;
  } else if (mode_ == Mode::Stamping) {
    seconds_.stamping += dt;
  }
  // The press frame has been sampled once a frame has passed since it was queued.
  if (pressed_) pressDelivered_ = true;
  if (releaseNext_) {
    source_.Queue(host::InputEvent::Up(nextPoint_));
    releaseNext_ = false;
  }
  if (!controller_) controller_ = world_.FindObjectOfType<StateGameController>();
  StateGameController* gc = controller_.Get();
  if (gc == nullptr) return;
  if (const Level* running = Level::Instance()) {
    RefreshLookups(running, running->index, static_cast<int>(gc->CurrentState()));
  } else {
    RefreshLookups(nullptr, -1, static_cast<int>(gc->CurrentState()));
  }

  CheckIndicatorsShot();
  if (gc->CurrentState() == StateGameController::State::GameEnded) {
    HandleLevelEnd();
    return;
  }
  if (mode_ == Mode::LevelEnd) mode_ = Mode::Waiting;

  const double now = world_.time().time();
  Level* level = Level::Instance();
  if (level != level_) {
    level_ = level;
    zoneIndex_ = -1;
    target_ = nullptr;
    skipUntil_.clear();
  }
  if (level != nullptr && level->index != zoneIndex_) {
    if (zoneIndex_ >= 0 && level->index > zoneIndex_) zoneShotAt_ = now + kZoneShotDelay;
    zoneIndex_ = level->index;
    target_ = nullptr;
    skipUntil_.clear();
  }
  if (zoneShotAt_ >= 0 && now >= zoneShotAt_) {
    zoneShotAt_ = -1;
    RequestShot(kShotZoneFinished);
  }

  if (PlayBonus()) return;
  Vehicle v;
  const bool zoneActive = level != nullptr && gc->CurrentState() == StateGameController::State::Playing &&
                          level->index >= 0 && level->index < static_cast<int>(level->stampingZones.size()) &&
                          level->stampingZones[static_cast<std::size_t>(level->index)];
  if (!zoneActive || !FindVehicle(v) || !v.controller->isActiveAndEnabled()) {
    StopDriving();
    mode_ = Mode::Waiting;
    return;
  }
  Play(v);
}

void AutoplayBot::Play(const Vehicle& v) {
  const double now = world_.time().time();
  StampingZone* zone = Level::Instance()->stampingZones[static_cast<std::size_t>(Level::Instance()->index)].Get();
  int loaded = 0;
  for (const auto& s : v.stampers->stampers()) {
    if (s && !s->missingTile) ++loaded;
  }
  const int count = v.storage->currentTilesCount;
  const host::Vector3 pos = v.controller->transform().position();

  // Progress: the vehicle moved since the last check.
  if (FlatDistance(pos, lastPosition_) > 0.05f) {
    lastPosition_ = pos;
    lastProgress_ = now;
  }

  const auto setMode = [&](Mode m) {
    if (mode_ == m) return;
    static constexpr std::array<const char*, 5> kNames{"waiting", "to factory", "loading", "stamping", "level end"};
    host::Log::Info("autoplay.mode: {} at game time {:.2f} s (magazine {}, loaded heads {}, at ({:.2f}, {:.2f}))",
                    kNames[static_cast<std::size_t>(m)], now, count, loaded, pos.x, pos.z);
    mode_ = m;
    modeSince_ = now;
    lastProgress_ = now;
    lastPosition_ = pos;
  };

  if (VisitStation(v, count, loaded) || UseRefill(v, count, loaded)) return;
  if (mode_ == Mode::Waiting) setMode(loaded == 0 && count == 0 ? Mode::ToFactory : Mode::Stamping);
  if (mode_ == Mode::Stamping && loaded == 0 && count == 0) setMode(Mode::ToFactory);

  if (mode_ == Mode::ToFactory) {
    TilesProducerV2* f = NearestFactory(pos);
    if (f == nullptr || !f->trigger) {
      StopDriving();
      return;
    }
    factory_ = f;
    const host::Vector3 centre = VolumeCentre(f->trigger->gameObject());
    const float dist = FlatDistance(centre, pos);
    const bool inside = f->tilesStorageRef() == v.storage;
    const bool stuck = now - lastProgress_ > kStuckSeconds;
    if (dist < kFactoryStop || (inside && stuck)) {
      StopDriving();
      setMode(Mode::Loading);
      lastCount_ = count;
      lastCountChange_ = now;
      return;
    }
    Steer(v, Waypoint(pos, centre) - pos, std::clamp(dist / 1.5f, 0.3f, 1.0f));
    return;
  }

  if (mode_ == Mode::Loading) {
    StopDriving();
    TilesProducerV2* f = factory_.Get();
    if (count != lastCount_) {
      // The picture once a few tiles stand in the stack, with more on the conveyor.
      if (count >= std::min(kFactoryShotTiles, v.storage->currentCapacity) && !shotsTaken_[kShotFactory]) {
        factoryShotDue_ = true;
      }
      lastCount_ = count;
      lastCountChange_ = now;
    }
    if (factoryShotDue_) {
      factoryShotDue_ = false;
      RequestShot(kShotFactory);
    }
    const bool onTheWay = !v.storage->toBeStored().empty() || (f != nullptr && !f->tilesOnConveyor().empty());
    const bool full = count >= v.storage->currentCapacity && !onTheWay;
    const bool dry = now - lastCountChange_ > kFactoryIdleSeconds && !onTheWay && (count > 0 || loaded > 0);
    if (full || dry) {
      setMode(Mode::Stamping);
    } else if (count == 0 && loaded == 0 && now - modeSince_ > 3 * kFactoryIdleSeconds) {
      // Nothing came: the vehicle is not in the volume after all; drive in again.
      setMode(Mode::ToFactory);
    }
    return;
  }

  // Stamping.
  if (paidAtStart_ < 0) paidAtStart_ = StampedTile::PaidStampsTotal();
  if (StampedTile::PaidStampsTotal() > paidAtStart_) RequestShot(kShotStamping);
  if (StampedTile::PaidStampsTotal() != paidAtLastStamp_) {
    paidAtLastStamp_ = StampedTile::PaidStampsTotal();
    lastStampAt_ = now;
  }
  if (count == 0 && now - std::max(lastStampAt_, modeSince_) > kStampStallSeconds) {
    host::Log::Info("autoplay.stall: no cell stamped for {:.0f} s with {} heads loaded; to load again",
                    kStampStallSeconds, loaded);
    setMode(Mode::ToFactory);
    return;
  }
  if (count > 0 && now - std::max(lastStampAt_, modeSince_) > kStampStallSeconds) {
    // Tiles in the magazine and still nothing stamped: the vehicle is caught (against a ring's
    // centrepiece, say, which its jitter hides from the stuck check). It backs out of the zone's
    // volume on the side towards the start, round what it hit, and plans afresh from there.
    const StampingTrigger* own = zoneTrigger_.Get();
    host::Vector3 lo = pos;
    host::Vector3 hi = pos;
    if (const auto* c = own != nullptr ? own->GetComponent<host::Collider>() : nullptr) c->GetBounds(lo, hi);
    backOutPoint_ = {pos.x, 0.0f, lo.z - (kVehicleHalf + 1.0f)};
    backOutUntil_ = now + kBackOutSeconds;
    lastStampAt_ = now;
    skipUntil_.clear();
    target_ = nullptr;
    host::Log::Info("autoplay.stall: no cell stamped for {:.0f} s with {} tiles; backing out through ({:.2f}, {:.2f})",
                    kStampStallSeconds, count, backOutPoint_.x, backOutPoint_.z);
  }
  if (now < backOutUntil_) {
    if (FlatDistance(backOutPoint_, pos) > 0.3f) {
      Steer(v, Waypoint(pos, backOutPoint_) - Flat(pos), 0.8f);
      return;
    }
    backOutUntil_ = 0;
  }
  if (ReenterZone(v, *zone)) return;
  Sweep sweep;
  if (!PlanSweep(v, *zone, sweep)) {
    StopDriving();
    return;
  }
  if (now - lastProgress_ > kStuckSeconds) {
    // Blocked: give the cell up for a while and try another.
    skipUntil_[sweep.cell] = now + kSkipSeconds;
    target_ = nullptr;
    lastProgress_ = now;
  }
  // Along the row, pulled back onto its line: the head's offset across the way is kept on the cell's row.
  const host::Vector3 across = Across(sweep.way);
  const host::Vector3 cellPos = Flat(sweep.cell->transform().position());
  if (const StampingTrigger* own = zoneTrigger_.Get(); own != nullptr && !own->isPendingDestroy()) {
    // The heads stamp only while the vehicle overlaps the zone's volume: a head far out along a
    // long row (the ones nearer the middle empty) may need the vehicle where it would not.
    host::Vector3 lo;
    host::Vector3 hi;
    if (const auto* c = own->GetComponent<host::Collider>()) c->GetBounds(lo, hi);
    const host::Vector3 centre = cellPos - across * sweep.lateral - sweep.way * sweep.forward;
    const float m = kVehicleHalf - 0.1f;
    if ((hi - lo).SqrMagnitude() > 0.0f &&
        (centre.x < lo.x - m || centre.x > hi.x + m || centre.z < lo.z - m || centre.z > hi.z + m)) {
      if (count == 0) {
        setMode(Mode::ToFactory);  // the magazine refills every head there
        return;
      }
      skipUntil_[sweep.cell] = now + kSkipSeconds;
      target_ = nullptr;
      return;
    }
  }
  if (!obstacles_.empty() && Blocked(pos, cellPos - across * sweep.lateral)) {
    // An obstacle between the vehicle and the cell: round it first, the row's line comes after.
    const host::Vector3 to = Waypoint(pos, cellPos - across * sweep.lateral - sweep.way * (sweep.forward + 0.8f));
    Steer(v, to - Flat(pos), 0.7f);
    return;
  }
  const float error = host::Vector3::Dot(Flat(sweep.cell->transform().position() - pos), across) - sweep.lateral;
  const float along = host::Vector3::Dot(Flat(sweep.cell->transform().position() - pos), sweep.way) - sweep.forward;
  if (along < -0.15f) {
    // The leading head is past the cell: back off to a run-up point behind it on the row's line.
    const host::Vector3 runUp =
        Flat(sweep.cell->transform().position()) - sweep.way * (sweep.forward + 0.8f) - across * sweep.lateral;
    const host::Vector3 to = runUp - Flat(pos);
    Steer(v, Waypoint(pos, runUp) - Flat(pos), std::clamp(to.Magnitude(), 0.45f, 1.0f));
    return;
  }
  const host::Vector3 dir = sweep.way + across * std::clamp(3.0f * error, -3.0f, 3.0f);
  // Slower while off the line or close to the cell, so the row stays straight and no cell is skipped.
  const float pull = std::fabs(error) > 0.3f ? 0.6f : std::clamp(0.45f + 0.3f * std::fabs(along), 0.45f, 1.0f);
  Steer(v, dir, pull);
}

bool AutoplayBot::PlayBonus() {
  auto* bonus = dynamic_cast<BonusLevel*>(Level::Instance());
  StateGameController* gc = controller_.Get();
  if (bonus == nullptr || !Level::IsBonusLevel() || gc == nullptr ||
      gc->CurrentState() != StateGameController::State::Playing) {
    return false;
  }
  Vehicle v;
  // Until the level has started the vehicle still stands where the last level left it.
  if (bonus->index < 0 || !FindVehicle(v) || !v.controller->isActiveAndEnabled()) {
    StopDriving();
    mode_ = Mode::Waiting;
    return true;
  }
  const Orvane::TriggerEvent* finish = bonus->finishTrigger.Get();
  if (finish == nullptr) return false;
  if (mode_ != Mode::Stamping) {
    host::Log::Info("autoplay.bonus: driving through the pool to the finish line at game time {:.2f} s",
                    world_.time().time());
    mode_ = Mode::Stamping;
  }
  const host::Vector3 pos = v.controller->transform().position();
  for (const host::Ref<Pool>& r : lookups_.pools) {
    const Pool* pool = r.Get();
    if (pool == nullptr || !Findable(*pool, false)) continue;
    const auto* zone = pool->GetComponent<StampingZone>();
    // Down on the flat floor with a good stretch of stamped cells behind.
    const bool onFloor = pool->playerEntered && pool->hit.normal.y > 0.999f && pos.y < -0.5f;
    if (onFloor && zone != nullptr && zone->stampedIndexes().size() >= kPoolShotCells) RequestShot(kShotPool);
  }
  // The finish line's collider is off at design time: its object's position is the line.
  const host::Vector3 goal = finish->transform().position();
  // Straight down the lane: the line's x is held, so the head row covers the same columns all the way.
  const host::Vector3 dir{(goal.x - pos.x) * 2.0f, 0.0f, goal.z > pos.z ? 1.0f : -1.0f};
  Steer(v, dir, 1.0f);
  return true;
}

bool AutoplayBot::ReenterZone(const Vehicle& v, const StampingZone& zone) {
  // Leaving one stamping volume after entering the next switches the heads' rays off although
  // the vehicle stands in the next one (the volumes of neighbouring zones can both hold it). Then
  // the vehicle drives out of the zone's volume on a side clear of every other one, and back in.
  // The zone's own volume, found once per zone (the walk would pass every cell of the zone).
  RefreshCells(zone);
  const StampingTrigger* own = zoneTrigger_.Get();
  if (own == nullptr || !own->isActiveAndEnabled() || own->isPendingDestroy()) return false;
  bool casting = false;
  for (const auto& st : v.stampers->stampers()) casting = casting || (st && st->isCastingRays);
  const host::Vector3 pos = Flat(v.controller->transform().position());
  host::Vector3 lo;
  host::Vector3 hi;
  if (const auto* c = own->GetComponent<host::Collider>()) c->GetBounds(lo, hi);
  if ((hi - lo).SqrMagnitude() <= 0.0f) return false;
  const auto overlaps = [](host::Vector3 p, host::Vector3 a, host::Vector3 b, float margin) {
    return p.x > a.x - margin && p.x < b.x + margin && p.z > a.z - margin && p.z < b.z + margin;
  };
  // Its centre inside the volume: the vehicle is in it for sure (at its edge it may not be yet).
  if (casting || !(reentering_ || overlaps(pos, lo, hi, 0.0f))) {
    reentering_ = false;
    return false;
  }
  if (!reentering_) {
    const float m = kVehicleHalf + 0.6f;
    const std::array<host::Vector3, 4> exits{host::Vector3{lo.x - m, 0.0f, pos.z}, host::Vector3{hi.x + m, 0.0f, pos.z},
                                             host::Vector3{pos.x, 0.0f, lo.z - m},
                                             host::Vector3{pos.x, 0.0f, hi.z + m}};
    float best = std::numeric_limits<float>::max();
    for (const auto& e : exits) {
      bool clear = true;
      for (const host::Ref<StampingTrigger>& r : lookups_.stampingTriggers) {
        const StampingTrigger* other = r.Get();
        if (other == nullptr || other == own || !Findable(*other, false)) continue;
        host::Vector3 olo;
        host::Vector3 ohi;
        if (const auto* c = other->GetComponent<host::Collider>()) c->GetBounds(olo, ohi);
        clear = clear && !overlaps(e, olo, ohi, kVehicleHalf + 0.2f);
      }
      const float d = FlatDistance(e, pos);
      if (clear && d < best) {
        best = d;
        exitPoint_ = e;
      }
    }
    if (best == std::numeric_limits<float>::max()) return false;
    reentering_ = true;
    host::Log::Info("autoplay.reenter: the heads stopped casting inside the zone; out through ({:.2f}, {:.2f})",
                    exitPoint_.x, exitPoint_.z);
  }
  if (FlatDistance(exitPoint_, pos) < 0.2f) {
    reentering_ = false;
    return false;
  }
  Steer(v, Waypoint(pos, exitPoint_) - pos, std::clamp(FlatDistance(exitPoint_, pos), 0.45f, 1.0f));
  return true;
}

host::Vector3 AutoplayBot::Across(host::Vector3 way) { return {way.z, 0.0f, -way.x}; }

bool AutoplayBot::PlanSweep(const Vehicle& v, const StampingZone& zone, Sweep& out) {
  const double now = world_.time().time();
  // The zone's rows run along its x axis.
  host::Vector3 axis = Flat(zone.transform().right());
  axis = axis.SqrMagnitude() > 0.0f ? axis / axis.Magnitude() : host::Vector3{1.0f, 0.0f, 0.0f};
  if (host::Vector3::Dot(axis, sweepWay_) < 0.0f) axis = axis * -1.0f;
  const host::Vector3 pos = v.controller->transform().position();
  // Offsets of the loaded heads in the body's frame (x across, z ahead); the body turns to the way.
  const host::Transform* body = v.controller->pivot.Get();
  std::vector<host::Vector3>& heads = heads_;
  heads.clear();
  for (const auto& st : v.stampers->stampers()) {
    if (!st || st->missingTile) continue;
    const host::Vector3 w = HeadPoint(*st);
    heads.push_back(body != nullptr ? body->InverseTransformPoint(w) : Flat(w - pos));
  }
  if (heads.empty()) return false;
  RefreshCells(zone);
  if (deadCells_ > cells_.size() / 2) {
    // Drops the cells found stamped, keeping the zone's order (ties go to the earlier cell).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i].cell == nullptr) continue;
      if (kept != i) {  // a Ref moved onto itself would come out empty
        cells_[kept] = cells_[i];
        cellRefs_[kept] = std::move(cellRefs_[i]);
      }
      ++kept;
    }
    cells_.resize(kept);
    cellRefs_.resize(kept);
    deadCells_ = 0;
  }
  // The head nearest the middle of the row leads; the others cover the neighbouring rows.
  host::Vector3 lead = heads.front();
  for (const auto& h : heads) {
    if (std::fabs(h.x) < std::fabs(lead.x)) lead = h;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int flip = 0; flip < 2; ++flip) {
      const host::Vector3 way = flip == 0 ? axis : axis * -1.0f;
      const host::Vector3 across = Across(way);
      StampedTile* best = nullptr;
      float bestCost = std::numeric_limits<float>::max();
      StampedTile* held = target_.Get();
      // The cheapest live, unstamped, not skipped cell, first in the zone's order on a tie. A cell
      // is checked only when it would become the best: a cell that fails is passed over, so the
      // pick is the one a check of every cell would make.
      for (std::size_t i = 0; i < cells_.size(); ++i) {
        CellSpot& spot = cells_[i];
        StampedTile* c = spot.cell;
        if (c == nullptr) continue;
        const host::Vector3 d = Flat(spot.position - pos);
        const float along = host::Vector3::Dot(d, way) - lead.z;
        const float lateral = host::Vector3::Dot(d, across) - lead.x;
        // Cells behind the leading head need a run-up: they cost more than cells ahead.
        float cost = 4.0f * std::fabs(lateral) + (along >= -0.15f ? along : 3.0f - 2.0f * along);
        if (c == held) cost -= 0.5f;  // keep the cell being driven at
        if (!(cost < bestCost)) continue;
        if (!obstacles_.empty() && Blocked(pos, spot.position)) {
          cost += kBlockedCellCost;
          if (!(cost < bestCost)) continue;
        }
        if (cellRefs_[i].Get() == nullptr || c->stamped()) {
          spot.cell = nullptr;
          ++deadCells_;
          continue;
        }
        if (auto it = skipUntil_.find(c); it != skipUntil_.end() && it->second > now) continue;
        bestCost = cost;
        best = c;
      }
      if (best != nullptr) {
        if (best != held || now - targetSince_ > kTargetSeconds) {
          if (best == held) {
            skipUntil_[best] = now + kSkipSeconds;
            continue;
          }
          target_ = best;
          targetSince_ = now;
        }
        sweepWay_ = way;
        out = {best, way, lead.x, lead.z};
        return true;
      }
    }
    // Nothing ahead either way: every cell left is skipped or behind every head; start afresh. The
    // held cell is let go as well, or its old targetSince_ would skip it again at once (the last
    // cell of a zone, held past kTargetSeconds, would then never be driven at).
    skipUntil_.clear();
    target_ = nullptr;
    axis = axis * -1.0f;
  }
  return false;
}

TilesProducerV2* AutoplayBot::NearestFactory(const host::Vector3& from) const {
  TilesProducerV2* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (const host::Ref<TilesProducerV2>& r : lookups_.factories) {
    TilesProducerV2* f = r.Get();
    if (f == nullptr || !Findable(*f, false) || !f->isActiveAndEnabled() || !f->trigger) continue;
    const float d = FlatDistance(VolumeCentre(f->trigger->gameObject()), from);
    if (d < bestDist) {
      bestDist = d;
      best = f;
    }
  }
  return best;
}

void AutoplayBot::HandleLevelEnd() {
  StopDriving();
  mode_ = Mode::LevelEnd;
  const double now = world_.time().time();
  auto* screen = FirstFindable(lookups_.endScreens, false);
  host::Button* next = screen != nullptr ? screen->nextButton.Get() : nullptr;
  if (next == nullptr || !next->gameObject().activeInHierarchy()) return;
  auto* rect = next->GetComponent<host::RectTransform>();
  if (rect == nullptr) return;
  const host::Rect r = rect->screenRect();
  const host::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (!TopmostIs(centre, next->gameObject())) return;
  if (!shotsTaken_[kShotLevelEnd]) {
    // The picture once the screen has faded in; the press follows a frame later.
    if (endScreenSince_ < 0) endScreenSince_ = world_.time().unscaledTime();
    if (world_.time().unscaledTime() - endScreenSince_ < kEndScreenShotDelay) return;
    RequestShot(kShotLevelEnd);
    nextPressAt_ = now;
    return;
  }
  if (now < nextPressAt_) return;
  nextPoint_ = centre;
  source_.Queue(host::InputEvent::Down(centre));
  releaseNext_ = true;
  ++nextPresses_;
  host::Log::Info("autoplay.next: pressed the next-level button at ({:.0f}, {:.0f})", centre.x, centre.y);
  nextPressAt_ = now + 1.0;  // pressed again only if the screen is still there a second later
}

void AutoplayBot::StopDriving() {
  if (!pressed_) return;
  source_.Queue(host::InputEvent::Up(pointer_));
  pressed_ = false;
  pressDelivered_ = false;
}

bool AutoplayBot::TopmostIs(host::Vector2 point, const host::GameObject& owner) const {
  if (ui_ == nullptr) return false;
  if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(world_.screen().width()) ||
      point.y >= static_cast<float>(world_.screen().height())) {
    return false;
  }
  const host::Graphic* top = ui_->RaycastTop(point);
  return top != nullptr && top->transform().IsChildOf(owner.transform());
}

std::optional<host::Vector2> AutoplayBot::FindPressPoint() const {
  Joystick* js = Joystick::Instance();
  if (js == nullptr) return std::nullopt;
  auto* rect = js->GetComponent<host::RectTransform>();
  if (rect == nullptr) return std::nullopt;
  const host::Rect r = rect->screenRect();
  const float reach = ReachPixels() * 1.2f;
  // Low on the panel (the HUD is above it), with room for the drag around the press.
  static constexpr std::array<float, 5> kRows{0.25f, 0.35f, 0.18f, 0.45f, 0.55f};
  static constexpr std::array<float, 3> kColumns{0.5f, 0.35f, 0.65f};
  for (float fy : kRows) {
    for (float fx : kColumns) {
      host::Vector2 p{r.x + r.width * fx, r.y + r.height * fy};
      p.x = std::clamp(p.x, reach, std::max(reach, static_cast<float>(world_.screen().width()) - reach));
      p.y = std::max(p.y, reach);
      if (TopmostIs(p, js->gameObject())) return p;
    }
  }
  return std::nullopt;
}

float AutoplayBot::ReachPixels() const {
  Joystick* js = Joystick::Instance();
  if (js == nullptr) return 0.0f;
  float scale = 1.0f;
  if (auto* canvas = js->gameObject().GetComponentInParent<host::Canvas>(true)) scale = canvas->scaleFactor();
  return js->maxDistance * scale;
}

std::optional<host::Vector3> AutoplayBot::ProjectPointer(host::Vector2 s) const {
  PointerRelocator* pr = PointerRelocator::Instance();
  host::Camera* cam = host::Camera::main(world_);
  if (pr == nullptr || cam == nullptr || !pr->localPointer || !pr->worldPointer) return std::nullopt;
  host::Transform& lp = *pr->localPointer;
  host::Transform& wp = *pr->worldPointer;
  const host::Ray ray = cam->ScreenPointToRay(s);
  const host::Plane plane(-lp.forward(), lp.position());
  float enter = 0.0f;
  plane.Raycast(ray, enter);
  const host::Vector3 point = ray.GetPoint(enter);
  const host::Vector3 local = lp.parent() != nullptr ? lp.parent()->InverseTransformPoint(point) : point;
  return Flat(wp.forward() * local.y + wp.right() * local.x);
}

void AutoplayBot::Steer(const Vehicle& v, host::Vector3 direction, float pull) {
  direction = Flat(direction);
  const float len = direction.Magnitude();
  if (len <= 1e-6f) {
    StopDriving();
    return;
  }
  direction = direction / len;
  if (!pressed_) {
    const auto p = FindPressPoint();
    if (!p) return;
    if (!hovered_ || Vector2Distance(*p, pressPoint_) > 0.5f) {
      // The finger first moves to the press point (not held), so the pointer projection already
      // stands there in the press frame, whichever order the game's components read it in.
      pressPoint_ = *p;
      pointer_ = *p;
      source_.Queue(host::InputEvent::Move(pressPoint_));
      hovered_ = true;
      return;
    }
    hovered_ = false;
    source_.Queue(host::InputEvent::Down(pressPoint_));
    pressed_ = true;
    pressDelivered_ = false;
    return;
  }
  if (!pressDelivered_) return;
  // How the screen maps onto the world pointer around the press point (a 2×2 Jacobian in x, z).
  const auto f0 = ProjectPointer(pressPoint_);
  const auto fx = ProjectPointer(pressPoint_ + host::Vector2{kProbePixels, 0.0f});
  const auto fy = ProjectPointer(pressPoint_ + host::Vector2{0.0f, kProbePixels});
  host::Vector2 off{direction.x, direction.z};
  if (f0 && fx && fy) {
    const host::Vector3 ex = (*fx - *f0) / kProbePixels;
    const host::Vector3 ey = (*fy - *f0) / kProbePixels;
    const float det = ex.x * ey.z - ey.x * ex.z;
    if (std::fabs(det) > 1e-9f) {
      // The world offset to reach: along `direction`, corrected for where the press was taken.
      const float reach = (ex * direction.x + ey * direction.z).Magnitude() * ReachPixels();
      const host::Vector3 drift = *f0 - Flat(v.controller->firstPointerPos);
      const host::Vector3 w = direction * std::max(reach, 1e-3f) - drift;
      off = {(w.x * ey.z - ey.x * w.z) / det, (ex.x * w.z - w.x * ex.z) / det};
    }
  }
  const float offLen = off.Magnitude();
  if (offLen <= 1e-6f) return;
  const float reach = ReachPixels();
  // Past the reach the dot stays on its circle: full speed. Below it the pull scales the speed.
  const float r = pull >= 1.0f ? reach * 1.15f : reach * std::max(pull, PlayerController::kDriveThreshold + 0.05f);
  pointer_ = pressPoint_ + off * (r / offLen);
  source_.Queue(host::InputEvent::Move(pointer_));
}

bool AutoplayBot::AdShowing() const {
  const auto* ads = world_.GetService<host::Advertising>();
  return ads != nullptr && ads->IsShowing();
}

bool AutoplayBot::Tap(const host::GameObject& target) {
  if (pressed_) {
    StopDriving();  // one finger: the drive is released first, the tap comes in a later frame
    return false;
  }
  const auto* rect = target.GetComponent<host::RectTransform>();
  if (rect == nullptr || releaseNext_) return false;
  const host::Rect r = rect->screenRect();
  const host::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (!TopmostIs(centre, target)) return false;
  source_.Queue(host::InputEvent::Down(centre));
  nextPoint_ = centre;
  releaseNext_ = true;
  hovered_ = false;  // the finger leaves the joystick's press point: the next drive hovers there again
  return true;
}

UpgradeButton* AutoplayBot::CheapestAffordable() const {
  const IncomeUI* income = IncomeUI::Instance();
  if (income == nullptr) return nullptr;
  UpgradeButton* best = nullptr;
  for (const host::Ref<UpgradeButton>& r : lookups_.upgradeButtons) {
    UpgradeButton* b = r.Get();
    if (b == nullptr || !Findable(*b, true)) continue;
    const std::int32_t cost = b->GetCost();
    if (cost > income->CurrentIncome() || !b->buyButton) continue;
    if (best == nullptr || cost < best->GetCost()) best = b;
  }
  return best;
}

bool AutoplayBot::VisitStation(const Vehicle& v, int count, int loaded) {
  const double now = world_.time().time();
  const Level* level = Level::Instance();
  if (level != visitLevel_) {
    visitLevel_ = level;
    visitZone_ = level != nullptr ? level->index : -1;
    visit_ = Visit::None;
    station_ = nullptr;
  }
  if (level != nullptr && level->index != visitZone_) {
    zoneVisitDue_ = zoneVisitDue_ || (visitZone_ >= 0 && level->index > visitZone_);
    visitZone_ = level->index;
  }
  if (!station_) station_ = FirstFindable(lookups_.stations, false);
  UpgradeStation* st = buysUpgrades_ ? station_.Get() : nullptr;
  if (st == nullptr || !st->playerPlacement) {
    visit_ = Visit::None;
    return false;
  }
  const host::Vector3 pos = v.controller->transform().position();

  if (visit_ == Visit::None) {
    const bool due = zoneVisitDue_ || (count == 0 && loaded == 0);
    zoneVisitDue_ = false;
    // A station the vehicle has not left since its last parking would not park it again.
    if (!due || CheapestAffordable() == nullptr || st->triggered || AdShowing()) return false;
    visit_ = Visit::Driving;
    visitSince_ = now;
    visitBuys_ = 0;
    host::Log::Info("autoplay.station: to the upgrade station at game time {:.2f} s with {} money", now,
                    IncomeUI::Instance()->CurrentIncome());
  }

  if (visit_ == Visit::Driving) {
    if (st->isParked()) {
      visit_ = Visit::Parked;
      nextBuyAt_ = now + kBuySeconds;
    } else if (now - visitSince_ > kStationDriveSeconds) {
      host::Log::Warning("autoplay.station_missed: no parking after {:.0f} s; the visit is given up",
                         kStationDriveSeconds);
      visit_ = Visit::None;
      mode_ = Mode::Waiting;
      return false;
    } else {
      const host::Vector3 spot = st->playerPlacement->position();
      Steer(v, Waypoint(pos, spot) - Flat(pos), std::clamp(FlatDistance(spot, pos) / 1.5f, 0.3f, 1.0f));
      return true;
    }
  }

  // Parked: wait for the panel, then buy the cheapest affordable upgrade until none is left.
  StopDriving();
  const UpgradeUI* panel = UpgradeUI::Instance();
  if (!st->isParked() || panel == nullptr) {
    visit_ = Visit::None;
    mode_ = Mode::Waiting;
    return false;
  }
  if (!panel->isShown()) return true;
  if (!shotsTaken_[kShotStation]) {
    RequestShot(kShotStation);
    nextBuyAt_ = now + kBuySeconds;
  }
  if (now < nextBuyAt_ || releaseNext_) return true;
  UpgradeButton* b = CheapestAffordable();
  if (b == nullptr) {
    host::Log::Info("autoplay.station: {} upgrades bought, {} money left; driving off", visitBuys_,
                    IncomeUI::Instance()->CurrentIncome());
    visit_ = Visit::None;
    mode_ = Mode::Waiting;
    return false;
  }
  if (Tap(b->buyButton->gameObject())) {
    ++visitBuys_;
    host::Log::Info("autoplay.buy: {} level {} for {}", b->upgradeName, b->GetCurrentLevel() + 1, b->GetCost());
    nextBuyAt_ = now + kBuySeconds;
  }
  return true;
}

bool AutoplayBot::UseRefill(const Vehicle& v, int count, int loaded) {
  if (!takesRefills_) return false;
  if (!refill_) refill_ = FirstFindable(lookups_.refillButtons, false);
  FillUpTilesButton* b = refill_.Get();
  if (b == nullptr) return false;
  if (refillPending_ && !b->isWaitingForAd()) {
    // The ad has ended: paid (tiles are there, no factory needed) or not (the loop goes on).
    refillPending_ = false;
    if (count > 0 && mode_ == Mode::ToFactory) mode_ = Mode::Waiting;
    host::Log::Info("autoplay.refill: the request ended with {} tiles in the magazine", count);
  }
  if (b->isWaitingForAd() || AdShowing()) {
    if (count > 0 || loaded > 0) return false;
    StopDriving();
    return true;
  }
  if (!b->isShown()) {
    refillTapped_ = false;
    return false;
  }
  const TilesProducerV2* f = NearestFactory(v.controller->transform().position());
  const bool atFactory = f != nullptr && f->tilesStorageRef() == v.storage;
  if (refillTapped_ || count > 0 || atFactory) return false;
  if (pressed_) {
    StopDriving();  // one finger: the drive is released first, the tap comes in the next frame
    return true;
  }
  if (!Tap(b->gameObject())) return false;
  refillTapped_ = true;
  refillPending_ = true;
  ++refillTaps_;
  host::Log::Info("autoplay.refill: tapped the refill button at game time {:.2f} s", world_.time().time());
  return true;
}

void AutoplayBot::RefreshLookups(const void* level, int zone, int state) {
  if (level == lookups_.level && zone == lookups_.zone && state == lookups_.state) return;
  lookups_.level = level;
  lookups_.zone = zone;
  lookups_.state = state;
  FindAll(world_, lookups_.factories);
  FindAll(world_, lookups_.stations);
  FindAll(world_, lookups_.upgradeButtons);
  FindAll(world_, lookups_.refillButtons);
  FindAll(world_, lookups_.endScreens);
  FindAll(world_, lookups_.pools);
  FindAll(world_, lookups_.stampingTriggers);
  cellsZone_ = nullptr;
  zoneTrigger_ = nullptr;
  RefreshObstacles();
}

void AutoplayBot::RefreshObstacles() {
  obstacles_.clear();
  routeAt_ = -1;
  const host::Transform* vehicle = vehicle_ ? &vehicle_->transform() : nullptr;
  world_.ForEachObjectOfType<host::Collider>(false, [&](const host::Collider* c) {
    if (c->isTrigger() || c->gameObject().layer() == StampedTile::kStampCellLayer) return;
    if (vehicle != nullptr && c->transform().IsChildOf(*vehicle)) return;
    if (const auto* body = c->GetComponentInParent<host::Rigidbody>(); body != nullptr && !body->isKinematic()) return;
    host::Vector3 lo;
    host::Vector3 hi;
    c->GetBounds(lo, hi);
    if ((hi - lo).SqrMagnitude() <= 0.0f || hi.y < kHullBottom || lo.y > kHullTop) return;
    const float m = kObstacleMargin;
    const float n = kObstacleNear;
    obstacles_.push_back({lo.x - m, lo.z - m, hi.x + m, hi.z + m, lo.x - n, lo.z - n, hi.x + n, hi.z + n});
  });
  // The grown corners, a hair outside their rectangle, and which pairs see each other.
  routeNodes_.assign(2, host::Vector3{});
  for (const Obstacle& o : obstacles_) {
    constexpr float e = 0.05f;
    routeNodes_.push_back({o.x0 - e, 0.0f, o.z0 - e});
    routeNodes_.push_back({o.x1 + e, 0.0f, o.z0 - e});
    routeNodes_.push_back({o.x0 - e, 0.0f, o.z1 + e});
    routeNodes_.push_back({o.x1 + e, 0.0f, o.z1 + e});
  }
  const std::size_t n = routeNodes_.size();
  cornerLinks_.assign(n * n, 0);
  for (std::size_t i = 2; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const char clear = Blocked(routeNodes_[i], routeNodes_[j]) ? 0 : 1;
      cornerLinks_[i * n + j] = clear;
      cornerLinks_[j * n + i] = clear;
    }
  }
  routeDist_.resize(n);
  routePrev_.resize(n);
  routeDone_.resize(n);
}

bool AutoplayBot::Blocked(host::Vector3 a, host::Vector3 b) const {
  const auto inside = [](host::Vector3 p, float x0, float z0, float x1, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
  };
  for (const Obstacle& o : obstacles_) {
    float x0 = o.x0, z0 = o.z0, x1 = o.x1, z1 = o.z1;
    if (inside(a, x0, z0, x1, z1) || inside(b, x0, z0, x1, z1)) {
      x0 = o.rx0;
      z0 = o.rz0;
      x1 = o.rx1;
      z1 = o.rz1;
    }
    // Slab test of the segment against the open rectangle, shrunk a little so that a line along
    // an edge or through a corner node stays clear.
    constexpr float e = 0.01f;
    x0 += e;
    z0 += e;
    x1 -= e;
    z1 -= e;
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float d[2] = {b.x - a.x, b.z - a.z};
    const float p[2] = {a.x, a.z};
    const float lo[2] = {x0, z0};
    const float hi[2] = {x1, z1};
    bool hit = true;
    for (int k = 0; k < 2 && hit; ++k) {
      if (std::fabs(d[k]) < 1e-9f) {
        hit = p[k] > lo[k] && p[k] < hi[k];
        continue;
      }
      float ta = (lo[k] - p[k]) / d[k];
      float tb = (hi[k] - p[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      hit = t0 < t1;
    }
    if (hit) return true;
  }
  return false;
}

host::Vector3 AutoplayBot::Waypoint(host::Vector3 from, host::Vector3 to) {
  from = Flat(from);
  to = Flat(to);
  if (obstacles_.empty() || !Blocked(from, to)) return to;
  const double now = world_.time().time();
  if (routeAt_ >= 0 && now - routeAt_ < kRouteSeconds && FlatDistance(routeGoal_, to) < kRouteGoalMoves &&
      FlatDistance(routeNext_, from) > kCornerReached) {
    return routeNext_;
  }
  routeAt_ = now;
  routeGoal_ = to;
  routeNodes_[0] = from;
  routeNodes_[1] = to;
  const std::size_t n = routeNodes_.size();
  const auto linked = [&](std::size_t i, std::size_t j) {
    if (i >= 2 && j >= 2) return cornerLinks_[i * n + j] != 0;
    return !Blocked(routeNodes_[i], routeNodes_[j]);
  };
  // Dijkstra over the start, the goal and the corners (a few dozen nodes).
  std::fill(routeDist_.begin(), routeDist_.end(), std::numeric_limits<float>::max());
  std::fill(routePrev_.begin(), routePrev_.end(), -1);
  std::fill(routeDone_.begin(), routeDone_.end(), 0);
  routeDist_[0] = 0.0f;
  for (;;) {
    std::size_t u = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (!routeDone_[i] && routeDist_[i] < std::numeric_limits<float>::max() &&
          (u == n || routeDist_[i] < routeDist_[u]))
        u = i;
    }
    if (u == n || u == 1) break;
    routeDone_[u] = 1;
    for (std::size_t w = 1; w < n; ++w) {
      if (routeDone_[w] || w == u || !linked(u, w)) continue;
      const float d = routeDist_[u] + FlatDistance(routeNodes_[u], routeNodes_[w]);
      if (d < routeDist_[w]) {
        routeDist_[w] = d;
        routePrev_[w] = static_cast<int>(u);
      }
    }
  }
  if (routePrev_[1] < 0) {
    routeNext_ = to;  // no way round: straight on, the stuck rules take over
    return to;
  }
  // The first corner of the way that is not reached yet (the vehicle may stand on the first one).
  std::size_t step = 1;
  for (std::size_t k = 1; routePrev_[k] != 0; k = static_cast<std::size_t>(routePrev_[k])) {
    if (FlatDistance(routeNodes_[static_cast<std::size_t>(routePrev_[k])], from) > kCornerReached) {
      step = static_cast<std::size_t>(routePrev_[k]);
    }
  }
  routeNext_ = routeNodes_[step];
  return routeNext_;
}

void AutoplayBot::RefreshCells(const StampingZone& zone) {
  if (cellsZone_ == &zone) return;
  cellsZone_ = &zone;
  zoneTrigger_ = zone.gameObject().GetComponentInChildren<StampingTrigger>(true);
  cells_.clear();
  cellRefs_.clear();
  deadCells_ = 0;
  for (const auto& r : zone.notStampedYet()) {
    StampedTile* c = r.Get();
    if (c == nullptr || c->stamped()) continue;
    cells_.push_back({c->transform().position(), c});
    cellRefs_.push_back(r);
  }
}
