#pragma once
// AutoplayBot: a player that plays the game through the player's own input path. It installs a
// scripted input source on the Input service and, once per frame after the game's late step,
// looks at the game (the level's zones and cells, the vehicle's magazine and heads, the factories,
// the end-of-level screen) and queues the pointer events of the next frame: a press on the
// joystick panel's free area and a drag whose world pointer leads the vehicle where it should go,
// a release to stop, and a tap on the next-level button. It never moves the vehicle or calls a
// game operation.
//
// Its loop: wait for the level's first zone; drive into the nearest conveyor factory's loading
// volume and stand there until the magazine is full or the factory has nothing more to give;
// sweep the enabled zone's rows (the head row is across the vehicle, so it drives along a row
// line, the head nearest the middle of the row on the next unstamped cell ahead, backing off for
// a run-up when it has passed it); go back to the factory when the magazine and the heads are
// empty; press "next" on the end-of-level screen. When the heads stop casting inside the zone
// (leaving a neighbouring zone's volume does that), it drives out of the zone and back in.
//
// Steering is closed-loop: every frame the drag point is recomputed from the vehicle's position,
// by projecting through the main camera the way the pointer projection does. Everything it reads
// is the game's state; with --frame-dt and --seed a run repeats exactly.
//
// Nothing it does in a frame walks the scene or allocates: what it looks up in the scene (the
// factories, the station, the HUD's buttons and screens) is searched again only when the running
// level, its active zone or the game's state changes, and the active zone's unstamped cells are
// read once at the zone's start into a flat list of ground positions (cells do not move while
// their zone plays).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/input/scripted_input_source.h"
#include "host/scene/world.h"

class FillUpTilesButton;
class GameOverUI;
class Joystick;
class PlayerController;
class StampedTile;
class StampingZone;
class StampersManager;
class StateGameController;
class TilesProducerV2;
class TilesStorage;
class UpgradeButton;
class UpgradeStation;
class Indicator;
class Pool;
class StampingTrigger;

namespace host {
class Input;
class UiSystem;
}  // namespace host

class AutoplayBot : public host::WorldSystem {
 public:
  // What the bot is doing; one screenshot moment per kind of happening.
  enum class Mode { Waiting, ToFactory, Loading, Stamping, LevelEnd };
  // The moments the bot asks for a screenshot at, once each; the names are the file names.
  static constexpr const char* kShotFactory = "factory.png";
  static constexpr const char* kShotStamping = "stamping.png";
  static constexpr const char* kShotZoneFinished = "zone_finished.png";
  static constexpr const char* kShotLevelEnd = "level_end.png";
  // Only in a bonus level: the vehicle down on the pool's floor, stamping.
  static constexpr const char* kShotPool = "pool.png";
  // Parked at an upgrade station with the panel open (levels with a station only).
  static constexpr const char* kShotStation = "station.png";
  // An off-screen arrow has stood on the HUD for kIndicatorsShotDelay (not reached in every run).
  static constexpr const char* kShotIndicators = "indicators.png";

  explicit AutoplayBot(host::World& world);
  ~AutoplayBot() override;
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  // Sets the scripted source on the Input service (which must be set) and adds the system.
  void Install();
  // Takes the system and the source out again (the Input keeps no pointer to the source).
  void Uninstall();

  void LateStep() override;

  Mode mode() const { return mode_; }
  // The screenshot asked for in this frame, if any (taken by whoever renders, after the frame).
  std::optional<std::string> TakeShotRequest();
  bool ShotTaken(const std::string& name) const {
    auto it = shotsTaken_.find(name);
    return it != shotsTaken_.end() && it->second;
  }
  // Seconds of game time by what the bot was doing, since it was installed.
  struct Seconds {
    double toFactory = 0;  // driving to the factory's pad
    double loading = 0;    // standing on the pad
    double stamping = 0;   // sweeping the zone's rows (and the bonus run)
    double station = 0;    // driving to, parked at and buying at the upgrade station
  };
  const Seconds& seconds() const { return seconds_; }
  // Whether the bot visits upgrade stations (on by default; off for runs that measure a level without upgrades).
  void SetBuysUpgrades(bool buys) { buysUpgrades_ = buys; }
  // Whether the bot taps the rewarded refill when it is up (on by default; off for runs whose
  // figures must not hang on the ad network's fill draws).
  void SetTakesRefills(bool takes) { takesRefills_ = takes; }
  // Presses on the next-level button so far.
  int nextPresses() const { return nextPresses_; }
  // Taps on the rewarded refill button so far.
  int refillTaps() const { return refillTaps_; }

 private:
  struct Vehicle {
    PlayerController* controller = nullptr;
    TilesStorage* storage = nullptr;
    StampersManager* stampers = nullptr;
  };
  bool FindVehicle(Vehicle& v);
  void Play(const Vehicle& v);
  void HandleLevelEnd();
  // A bonus level: drives straight at the finish line, through the pool zone on the way (its
  // magazine is endless, so it never loads). False when the running level is not a bonus level.
  bool PlayBonus();
  // Drives the vehicle along `direction` (world xz) at `pull` (0..1 of the joystick's reach).
  void Steer(const Vehicle& v, host::Vector3 direction, float pull);
  void StopDriving();
  // A press point on the joystick panel that no other element covers; nullopt when none is found.
  std::optional<host::Vector2> FindPressPoint() const;
  // The world pointer the pointer projection would place for screen point `s` (xz), or nullopt.
  std::optional<host::Vector3> ProjectPointer(host::Vector2 s) const;
  // Pixels of the joystick's full reach on screen.
  float ReachPixels() const;
  TilesProducerV2* NearestFactory(const host::Vector3& from) const;
  // One pass along a row: the cell to stamp next, the way (along the zone's rows) and the leading
  // head's offset in the body's frame (across and ahead of the vehicle).
  struct Sweep {
    StampedTile* cell = nullptr;
    host::Vector3 way{};
    float lateral = 0.0f;
    float forward = 0.0f;
  };
  bool PlanSweep(const Vehicle& v, const StampingZone& zone, Sweep& out);
  // Drives out of the zone's volume and back when the heads stopped casting inside it; true
  // while it is steering for that.
  bool ReenterZone(const Vehicle& v, const StampingZone& zone);
  // The direction to the right of `way` on the ground.
  static host::Vector3 Across(host::Vector3 way);
  void RequestShot(const char* name);
  // Asks for kShotIndicators once an off-screen arrow has been shown for a moment.
  void CheckIndicatorsShot();
  // True when `point` is on screen and its topmost pointer-taking element belongs to `owner`.
  bool TopmostIs(host::Vector2 point, const host::GameObject& owner) const;

  // Upgrade station visits: after a zone is finished, or with the magazine and the heads empty,
  // when the counter covers the cheapest upgrade and the level has a station, it drives onto the
  // station, waits for the parking and the panel, presses the cheapest affordable buy button
  // until none is affordable, and hands back to the loop (which drives off). True while it
  // steers or waits for that.
  bool VisitStation(const Vehicle& v, int count, int loaded);
  // The upgrade button the counter covers with the lowest cost, or nullptr.
  UpgradeButton* CheapestAffordable() const;
  // The rewarded refill: taps the refill button when it is up while the magazine is empty away
  // from the factory, then waits (empty heads) for the ad to end instead of driving to load.
  bool UseRefill(const Vehicle& v, int count, int loaded);
  // A tap (press now, release in the next frame) at the centre of `target`'s rectangle once it
  // is the topmost element there; false when it is not (yet), or while the drive is still held
  // (released now).
  bool Tap(const host::GameObject& target);
  // A full-screen ad is on screen (the stand-in's panel takes every press then).
  bool AdShowing() const;

  // What the bot finds in the scene, searched with inactive objects included and filtered as the
  // world's own searches filter at each use, so the first live one is the one a search would find.
  struct Lookups {
    const void* level = nullptr;
    int zone = -2;
    int state = -1;
    std::vector<host::Ref<TilesProducerV2>> factories;
    std::vector<host::Ref<UpgradeStation>> stations;
    std::vector<host::Ref<UpgradeButton>> upgradeButtons;
    std::vector<host::Ref<FillUpTilesButton>> refillButtons;
    std::vector<host::Ref<GameOverUI>> endScreens;
    std::vector<host::Ref<Pool>> pools;
    std::vector<host::Ref<StampingTrigger>> stampingTriggers;
  };
  // Searches the scene again when the level, the zone index or the state differ from the last search.
  void RefreshLookups(const void* level, int zone, int state);
  // The active zone's unstamped cells, in the zone's order.
  struct CellSpot {
    host::Vector3 position{};     // world position when the list was made
    StampedTile* cell = nullptr;  // null once found stamped or gone
  };
  // Reads the zone's unstamped cells again when it is not the zone the list was made for.
  void RefreshCells(const StampingZone& zone);

  // Driving round obstacles: every solid collider the vehicle's box could hit (fences, rocks,
  // solid props), as world xz rectangles grown by the vehicle's half width plus a margin. A drive
  // whose straight line crosses one goes by the shortest way over the grown rectangles' corners.
  struct Obstacle {
    float x0, z0, x1, z1;      // grown by kObstacleMargin: the ways round go over its corners
    float rx0, rz0, rx1, rz1;  // grown by kObstacleNear: where the vehicle's centre cannot be
  };
  // Collects the obstacles again (with the lookups: level, zone or state changed).
  void RefreshObstacles();
  // Whether the straight line from a to b crosses an obstacle; an obstacle whose grown rectangle
  // holds a or b counts with its near rectangle only (the vehicle may stand close to it).
  bool Blocked(host::Vector3 a, host::Vector3 b) const;
  // Where to drive next on the way from `from` to `to`: `to` itself when the line is clear (or no
  // way round is found), else the first corner of the shortest way round. Planned again when the
  // goal moves or after kRouteSeconds.
  host::Vector3 Waypoint(host::Vector3 from, host::Vector3 to);

  host::World& world_;
  host::Input* input_ = nullptr;
  host::UiSystem* ui_ = nullptr;
  host::ScriptedInputSource source_;
  bool installed_ = false;

  host::Ref<StateGameController> controller_;
  host::Ref<PlayerController> vehicle_;
  Mode mode_ = Mode::Waiting;
  double modeSince_ = 0;

  // The pointer as the bot has scripted it.
  bool pressed_ = false;
  bool pressDelivered_ = false;  // the press frame has passed, so the vehicle took firstPointerPos
  bool hovered_ = false;         // the pointer was moved to pressPoint_ (not held) for the coming press
  host::Vector2 pressPoint_;
  host::Vector2 pointer_;

  // Loading.
  host::Ref<TilesProducerV2> factory_;
  int lastCount_ = 0;
  double lastCountChange_ = 0;
  bool factoryShotDue_ = false;

  // Stamping.
  host::Ref<StampedTile> target_;
  double targetSince_ = 0;
  host::Vector3 sweepWay_{1.0f, 0.0f, 0.0f};
  bool reentering_ = false;
  host::Vector3 exitPoint_{};
  host::Vector3 backOutPoint_{};  // where a stalled sweep backs out to, until backOutUntil_ (game seconds)
  double backOutUntil_ = 0;
  std::unordered_map<const StampedTile*, double> skipUntil_;  // cells the vehicle could not reach
  Lookups lookups_;
  std::vector<CellSpot> cells_;
  std::vector<host::Ref<StampedTile>> cellRefs_;  // beside cells_: whether each cell still lives
  const StampingZone* cellsZone_ = nullptr;
  host::Ref<StampingTrigger> zoneTrigger_;  // the active zone's own volume
  std::size_t deadCells_ = 0;
  std::vector<host::Vector3> heads_;  // PlanSweep's scratch: the loaded heads' offsets
  host::Vector3 lastPosition_{};
  double lastProgress_ = 0;
  std::int64_t paidAtLastStamp_ = -1;  // StampedTile::PaidStampsTotal() when lastStampAt_ was taken
  double lastStampAt_ = 0;             // game seconds of the last paid stamp seen

  // Routing (Waypoint); the vectors keep their room from one plan to the next.
  std::vector<Obstacle> obstacles_;
  std::vector<host::Vector3> routeNodes_;  // [0] start, [1] goal, then the grown corners
  std::vector<float> routeDist_;
  std::vector<int> routePrev_;
  std::vector<char> routeDone_;
  std::vector<char> cornerLinks_;  // corner-to-corner lines that are clear, made with the obstacles
  host::Vector3 routeGoal_{};
  host::Vector3 routeNext_{};
  double routeAt_ = -1;

  // Zones and screenshots.
  const void* level_ = nullptr;
  int zoneIndex_ = -1;
  double zoneShotAt_ = -1;
  std::int64_t paidAtStart_ = -1;
  std::unordered_map<std::string, bool> shotsTaken_;
  std::optional<std::string> shotRequest_;
  std::vector<host::Ref<Indicator>> indicators_;  // the HUD's arrows, found once
  double indicatorShownSince_ = -1;

  // Station visits.
  enum class Visit { None, Driving, Parked };
  Visit visit_ = Visit::None;
  bool buysUpgrades_ = true;
  Seconds seconds_;
  host::Ref<UpgradeStation> station_;
  double visitSince_ = 0;
  double nextBuyAt_ = 0;
  int visitBuys_ = 0;
  const void* visitLevel_ = nullptr;
  int visitZone_ = -1;
  bool zoneVisitDue_ = false;  // a zone finished since the last check

  // The rewarded refill.
  bool takesRefills_ = true;
  host::Ref<FillUpTilesButton> refill_;
  bool refillTapped_ = false;   // tapped during this showing of the button
  bool refillPending_ = false;  // a tapped refill's ad may still pay
  int refillTaps_ = 0;

  // The end-of-level screen.
  double nextPressAt_ = -1;
  double endScreenSince_ = -1;  // unscaled seconds when the next button first took presses
  int nextPresses_ = 0;
  bool releaseNext_ = false;
  host::Vector2 nextPoint_;
};
