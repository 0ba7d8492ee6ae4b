#pragma once
// StampingZone: one floor area of a level, made of the StampedTile cells below it. The level
// enables its zones one after another. A zone unlocks its cells when enabled (optionally taking
// the camera focus with a highlight animation and the unlock sound), counts stamped cells,
// reports progress to the HUD bar, keeps the positions of its stamped cells in the save record
// under its object's name, and when its last cell is stamped swaps its decorations and raises
// OnFinished.
//
// Timeline: Awake collects the cells (active ones only; a cell's position in `tiles` is its
// identity in the save record), hides showWhenFinished and prepares the highlight planes. Start
// subscribes to every cell and calls PreStamp 0.05 s later (scaled time), which restores the
// saved cells without payment; a zone saved complete finishes there again.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/persistence/saved_data.h"
#include "game/rig/stamped_tile.h"
#include "host/anim/animator.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/render/material.h"
#include "host/render/virtual_camera.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class DataSaver;

class StampingZone : public host::Component {
 public:
  // Seconds of scaled time between the first frame and the restoration of saved cells.
  static constexpr float kPreStampDelay = 0.05f;
  // Seconds of the decoration scale tweens when the zone finishes.
  static constexpr float kDecorationSeconds = 0.5f;

  host::Event<> OnEnabled;   // end of Enable
  host::Event<> OnFinished;  // the last cell was stamped (during play or restoration)
  // Any zone's last cell stamped during play (never while saved cells are restored): the moment's
  // sound and burst listen here.
  static host::Event<StampingZone&> AnyFinishedInPlay;

  // Design-time settings.
  std::shared_ptr<host::Material> tileMaterial;        // its "_BaseMap" is the HUD icon
  bool focusWhenEnable = false;                        // cleared when the zone finishes
  host::Ref<host::VirtualCamera> focusCam;             // required with focusWhenEnable
  host::Ref<host::Transform> highlightPlanesHolder;    // optional; each direct child has a MeshRenderer
  host::Color highlightColor{1.0f, 1.0f, 1.0f, 0.0f};  // driven by the highlight animation only
  std::int32_t maxIndicatorsCount = 1;                 // 0..5; cells the hint feed spreads over, 0 = no hints
  float preStampedRate = 0.0f;                         // 0..1; level-design value, unused at run time
  std::vector<host::Ref<host::Transform>> hideWhenFinished;
  std::vector<host::Ref<host::Transform>> showWhenFinished;

  // Unlocks every cell, focuses when asked, sets the HUD icon and a progress of 0, raises OnEnabled.
  void Enable();

  // Tweens the local scale of `target` (or, when it has children, of each direct child instead)
  // to `scale` over `seconds` of scaled time; `onComplete` runs once per tween.
  void Scale(host::Transform& target, const host::Vector3& scale, float seconds, std::function<void()> onComplete);

  const std::vector<host::Ref<StampedTile>>& tiles() const { return tiles_; }
  // The cells not stamped yet, in zone order. Stamps only mark the list stale; it is compacted on
  // the next read, so a stamp costs the same in a zone of any size.
  const std::vector<host::Ref<StampedTile>>& notStampedYet() const;
  // Positions in tiles() of the stamped cells, in stamping order; every stamp hands a copy to the
  // save record.
  const SavedData::IndexList& stampedIndexes() const { return stampedIndexes_; }
  std::int32_t tilesLeft() const { return tilesLeft_; }
  // The mean of its cells' positions (its own position without cells), world space.
  host::Vector3 Centre() const;
  std::int32_t stepsToNextIndicator() const { return stepsToNextIndicator_; }
  bool isHighlighting() const { return isHighlighting_; }
  // The cells the hint feed points at now: every stepsToNextIndicator-th of notStampedYet.
  std::vector<StampedTile*> HintedCells() const;

  void Awake() override;
  void Start() override;
  // The tint is written after the animator's step (execution order -1000), so it shows this frame's value.
  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StampingZone>& t);

 private:
  void PreStamp();
  void PreStampSaved(DataSaver& saver);
  void TileStamped(StampedTile& cell);
  void Focus();
  // Animation event at the end of the highlight clip.
  void StopFocus();
  void Finish();
  host::Routine CRHints();
  // Hands the nodes of HintedCells() to the tile arrows (TileIndicatorsUI), when there are any.
  void SendHints();
  // Calls f(StampedTile&) for every hinted cell, in order.
  template <class F>
  void ForEachHintedCell(F&& f) const;

  std::vector<host::Ref<StampedTile>> tiles_;
  mutable std::vector<host::Ref<StampedTile>> notStampedYet_;
  mutable bool notStampedStale_ = false;
  std::unordered_map<const StampedTile*, std::int32_t> cellIndexes_;  // position in tiles_
  std::vector<host::Ref<host::Material>> highlightMats_;
  host::Ref<host::Animator> animator_;
  SavedData::IndexList stampedIndexes_;
  std::int32_t stepsToNextIndicator_ = 0;
  std::int32_t tilesLeft_ = 0;
  bool isHighlighting_ = false;
  bool restoring_ = false;  // inside PreStamp: a finish then is no moment of play
  host::RoutineHandle hints_;
  std::vector<host::Transform*> hintNodes_;  // SendHints' list, reused from one second to the next
};
