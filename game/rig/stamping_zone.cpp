/*
 * Tracks a group of floor cells from restoration to completion. Restored and freshly stamped cells
 * take the same path: a cell raises OnStamped, TileStamped turns it into its index, updates the
 * counters, the progress bar and the save record, and calls Finish when none is left. The
 * restoring_ flag tells the two cases apart. Enable starts the presentation side, where the
 * highlight runs until StopFocus and the hint coroutine reads the unstamped list that stamps mark
 * stale. Awake must fill the cell list before Start subscribes to it, because counts, saved
 * indexes and hints all derive from that list.
 */
#include "game/rig/stamping_zone.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "game/audio/sound_manager.h"
#include "game/hud/progress_bar.h"
#include "game/hud/tile_indicators_ui.h"
#include "game/persistence/data_saver.h"
#include "host/core/log.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/world.h"
#include "host/tween/tween.h"

void StampingZone::Awake() {
  // Active objects only: a cell switched off at design time is not part of the zone.
  const std::vector<StampedTile*> cells = GetComponentsInChildren<StampedTile>(false);
  tiles_.reserve(cells.size());
  cellIndexes_.reserve(cells.size());  // one rehash-free pass however many cells the level has
  for (StampedTile* cell : cells) {
    // The index is the size before the append, so the first cell gets 0 and the map agrees with
    // positions in tiles_. TileStamped depends on this to turn a cell into its saved index.
    cellIndexes_.emplace(cell, static_cast<std::int32_t>(tiles_.size()));
    tiles_.emplace_back(cell);
  }
  notStampedYet_ = tiles_;
  stampedIndexes_.reserve(tiles_.size());  // each cell is stamped once: no growth while the zone is played

  if (host::Transform* holder = highlightPlanesHolder.Get()) {
    for (host::Transform* child : holder->children()) {
      auto* renderer = child->gameObject().GetComponent<host::MeshRenderer>();
      host::Material* mat = renderer != nullptr ? renderer->material() : nullptr;
      if (mat == nullptr) {
        host::Log::Warning("StampingZone '{}': highlight plane '{}' has no mesh renderer with a material",
                           gameObject().name(), child->gameObject().name());
        continue;
      }
      mat->SetColor(host::Material::kBaseColor, highlightColor);
      highlightMats_.emplace_back(mat);
    }
  }

  animator_ = GetComponent<host::Animator>();

  if (maxIndicatorsCount > 0) {
    // Integer division rounds down and the result is raised to at least 1. 23 cells with
    // maxIndicatorsCount 5 give step 4; 3 cells with 5 give 1 instead of 0, which
    // ForEachHintedCell would take as hints switched off.
    stepsToNextIndicator_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(tiles_.size()) / maxIndicatorsCount);
    // Every step-th unstamped cell is hinted: at most this many, so SendHints never grows the list.
    const auto step = static_cast<std::size_t>(stepsToNextIndicator_);
    // Rounds up: 23 cells at step 4 need room for 6 entries, at positions 0, 4, 8, 12, 16 and 20.
    hintNodes_.reserve((tiles_.size() + step - 1) / step);
  }

  for (const host::Ref<host::Transform>& t : showWhenFinished) {
    if (t) t->gameObject().SetActive(false);
  }
}

void StampingZone::Start() {
  // Set before PreStamp can run, since each restored cell lowers this counter through TileStamped.
  tilesLeft_ = static_cast<std::int32_t>(tiles_.size());
  for (const host::Ref<StampedTile>& cell : tiles_) {
    if (cell) cell->OnStamped.Subscribe(this, &StampingZone::TileStamped);
  }
  Invoke("PreStamp", kPreStampDelay);
}

void StampingZone::OnDestroy() {
  for (const host::Ref<StampedTile>& cell : tiles_) {
    if (cell) cell->OnStamped.Unsubscribe(this, &StampingZone::TileStamped);
  }
}

host::Event<StampingZone&> StampingZone::AnyFinishedInPlay = [] {
  host::Event<StampingZone&> e;
  e.Subscribe([](StampingZone&) {});  // raising never needs a subscriber check
  return e;
}();

host::Vector3 StampingZone::Centre() const {
  host::Vector3 sum{};
  int n = 0;
  for (const host::Ref<StampedTile>& cell : tiles_) {
    if (!cell) continue;
    sum = sum + cell->transform().position();
    ++n;
  }
  // Destroyed cells are left out of both the sum and the divisor, so the mean covers live cells
  // and n can be 0 even when tiles_ is not empty.
  return n > 0 ? sum / static_cast<float>(n) : transform().position();
}

void StampingZone::PreStamp() {
  DataSaver* saver = DataSaver::Instance();
  if (saver == nullptr) return;
  // Finish reads this flag while the cells below are restored, and so withholds AnyFinishedInPlay
  // for a zone that was already complete in the save.
  restoring_ = true;
  PreStampSaved(*saver);
  restoring_ = false;
}

void StampingZone::PreStampSaved(DataSaver& saver) {
  // A copy: each restored cell saves the zone's list over the record's entry.
  const SavedData::IndexList indexes = saver.GetStampedIndexes(gameObject().name());
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    const std::int32_t index = indexes[k];
    // With 40 cells, 0 to 39 pass, while -1 or 40 ends the restoration; cells handled before that
    // point stay restored.
    if (index < 0 || static_cast<std::size_t>(index) >= tiles_.size()) {
      host::Log::Error(
          "save.bad_index: zone '{}': saved index {} (position {}) is outside its {} cells; restoration stops here",
          gameObject().name(), index, k, tiles_.size());
      return;
    }
    StampedTile* cell = tiles_[static_cast<std::size_t>(index)].Get();
    if (cell == nullptr) continue;  // destroyed since creation: nothing to restore onto
    cell->PreStamped();
  }
}

// Serves restored and played stamps alike and relies on each cell raising OnStamped once: a repeat
// would lower tilesLeft_ and append the same index again.
void StampingZone::TileStamped(StampedTile& cell) {
  const auto it = cellIndexes_.find(&cell);
  if (it == cellIndexes_.end()) return;
  --tilesLeft_;
  notStampedStale_ = true;
  stampedIndexes_.push_back(it->second);
  if (ProgressBar* bar = ProgressBar::Instance()) {
    // The 10th stamp in a zone of 40 shows 0.25. The divisor is not 0 here, since the cell was
    // found in the map built together with tiles_.
    bar->SetProgress(static_cast<float>(stampedIndexes_.size()) / static_cast<float>(tiles_.size()));
  }
  // Saved before Finish, so the list handed over already holds the last cell when the finish
  // events reach their listeners.
  if (DataSaver* saver = DataSaver::Instance()) saver->SaveStampingZone(gameObject().name(), stampedIndexes_);
  if (tilesLeft_ <= 0) Finish();
}

void StampingZone::Enable() {
  for (const host::Ref<StampedTile>& cell : tiles_) {
    if (cell) cell->Enable();
  }
  if (focusWhenEnable) Focus();
  if (maxIndicatorsCount > 0) {
    // Ends the feed of an earlier Enable; otherwise two coroutines would send hints side by side.
    StopRoutine(hints_);
    hints_ = StartRoutine(CRHints());
  }
  if (ProgressBar* bar = ProgressBar::Instance()) {
    bar->SetTileIcon(tileMaterial ? tileMaterial->GetTexture(host::Material::kBaseMap) : nullptr);
    bar->SetProgress(0.0f);
  }
  OnEnabled.Raise();
}

void StampingZone::Focus() {
  if (host::VirtualCamera* cam = focusCam.Get()) {
    cam->SetPriority(1);
  } else {
    host::Log::Warning("StampingZone '{}': focusWhenEnable is set but focusCam is not", gameObject().name());
  }
  // A missing camera does not end the focus. From here LateUpdate copies the animated
  // highlightColor each frame until StopFocus clears the flag.
  isHighlighting_ = true;
  if (host::Animator* a = animator_.Get()) a->SetTrigger("highlight");
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayUnlockZoneSound();
}

void StampingZone::LateUpdate() {
  if (!isHighlighting_) return;
  // With a holder the planes carry the tint, otherwise each cell is tinted itself. The plane
  // materials were gathered in Awake, so planes added later are not reached.
  if (highlightPlanesHolder) {
    for (const host::Ref<host::Material>& m : highlightMats_) {
      if (m) m->SetColor(host::Material::kBaseColor, highlightColor);
    }
  } else {
    for (const host::Ref<StampedTile>& cell : tiles_) {
      if (cell) cell->SetHighlightColor(highlightColor);
    }
  }
}

void StampingZone::StopFocus() {
  if (host::VirtualCamera* cam = focusCam.Get()) cam->SetPriority(0);
  isHighlighting_ = false;
  if (host::Transform* holder = highlightPlanesHolder.Get()) holder->gameObject().SetActive(false);
}

void StampingZone::Finish() {
  // A later Enable of this zone then skips Focus.
  focusWhenEnable = false;
  for (const host::Ref<host::Transform>& t : showWhenFinished) {
    if (t) t->gameObject().SetActive(true);
  }
  for (const host::Ref<host::Transform>& t : hideWhenFinished) {
    if (!t) continue;
    // The completion runs half a second later, when the object may be gone, so it holds a Ref and
    // tests it. For a decoration with three children it runs three times, and repeating
    // SetActive(false) changes nothing.
    host::Ref<host::GameObject> target(&t->gameObject());
    Scale(*t, host::Vector3{0.0f, 0.0f, 0.0f}, kDecorationSeconds, [target] {
      if (target) target->SetActive(false);
    });
  }
  for (const host::Ref<host::Transform>& t : showWhenFinished) {
    if (t) Scale(*t, host::Vector3{1.0f, 1.0f, 1.0f}, kDecorationSeconds, nullptr);
  }
  // Raised while the scale tweens above are still running, so listeners cannot take the old
  // decorations as hidden yet.
  OnFinished.Raise();
  if (!restoring_) AnyFinishedInPlay.Raise(*this);
}

void StampingZone::Scale(host::Transform& target, const host::Vector3& scale, float seconds,
                         std::function<void()> onComplete) {
  host::TweenManager& tweens = world().tweens();
  auto tween = [&](host::Transform& t) {
    host::TweenHandle h = tweens.Scale(t, scale, seconds);
    if (onComplete) h.OnComplete(onComplete);
  };
  if (target.childCount() == 0) {
    tween(target);
    return;
  }
  // A copy: a completion step may change the hierarchy, but only after this loop.
  const std::vector<host::Transform*> children = target.children();
  for (host::Transform* child : children) tween(*child);
}

const std::vector<host::Ref<StampedTile>>& StampingZone::notStampedYet() const {
  if (notStampedStale_) {
    // Destroyed cells fail the first test and stay in the list, so readers must check each entry.
    // Erasing keeps the zone order that the hint steps count through.
    std::erase_if(notStampedYet_, [](const host::Ref<StampedTile>& c) { return c && c->stamped(); });
    notStampedStale_ = false;
  }
  return notStampedYet_;
}

// The step is fixed in Awake while the list shrinks, so hints thin out: at step 4, 10 remaining
// cells give positions 0, 4 and 8, and 3 remaining cells give position 0.
template <class F>
void StampingZone::ForEachHintedCell(F&& f) const {
  if (stepsToNextIndicator_ <= 0) return;
  // Called for its side effect: it compacts the list that the loop reads directly.
  notStampedYet();
  for (std::size_t i = 0; i < notStampedYet_.size(); i += static_cast<std::size_t>(stepsToNextIndicator_)) {
    if (StampedTile* c = notStampedYet_[i].Get()) f(*c);
  }
}

std::vector<StampedTile*> StampingZone::HintedCells() const {
  std::vector<StampedTile*> cells;
  ForEachHintedCell([&cells](StampedTile& c) { cells.push_back(&c); });
  return cells;
}

// The first hints go out after 4 seconds (3 + 1), then one batch follows per second. The last cell
// can be stamped during the inner wait, a case the empty check in SendHints covers.
host::Routine StampingZone::CRHints() {
  co_await host::WaitSeconds{3.0f};
  while (!notStampedYet().empty()) {
    co_await host::WaitSeconds{1.0f};
    SendHints();
  }
}

void StampingZone::SendHints() {
  TileIndicatorsUI* arrows = TileIndicatorsUI::Instance();
  if (arrows == nullptr) return;
  hintNodes_.clear();
  ForEachHintedCell([this](StampedTile& c) { hintNodes_.push_back(&c.transform()); });
  if (hintNodes_.empty()) return;  // no unstamped cell left: nothing to send
  arrows->AddTilesToIndicate(hintNodes_);
}

void StampingZone::Describe(host::TypeBuilder<StampingZone>& t) {
  t.Field("tileMaterial", &StampingZone::tileMaterial);
  t.Field("focusWhenEnable", &StampingZone::focusWhenEnable);
  t.Field("focusCam", &StampingZone::focusCam);
  t.Field("highlightPlanesHolder", &StampingZone::highlightPlanesHolder);
  t.Field("highlightColor", &StampingZone::highlightColor);
  t.Field("maxIndicatorsCount", &StampingZone::maxIndicatorsCount);
  t.Field("preStampedRate", &StampingZone::preStampedRate);
  t.Field("hideWhenFinished", &StampingZone::hideWhenFinished);
  t.Field("showWhenFinished", &StampingZone::showWhenFinished);
  // Names given to Call are used as strings elsewhere: Start passes this one to Invoke, and the
  // highlight clip's event calls StopFocus. Renaming one means changing both ends.
  t.Call("PreStamp", &StampingZone::PreStamp);
  t.Call("StopFocus", &StampingZone::StopFocus);
}
