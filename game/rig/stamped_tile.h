#pragma once
// StampedTile: one floor cell of a stamping zone. It starts locked (cross shown), is unlocked when
// its zone is enabled (cross hidden, highlight quad shown, collider accepting the stamp heads'
// rays) and is stamped exactly once: the tile shows, the collider turns off, OnStamped is raised
// and, when stamped by a head, one reward is paid through the money counter.
//
// The object also carries a Tile (the stamped look) and a collider on the stamp-cell layer,
// disabled in the template so cells of zones not yet enabled cannot be hit.
#include <cstdint>

#include "game/rig/tile.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/core/object.h"

class StampedTile : public host::Component {
 public:
  // Raised once, when the cell becomes stamped (by a head or by restoration).
  host::Event<StampedTile&> OnStamped;

  // Design-time settings.
  host::Ref<host::GameObject> cross;            // optional; shown while locked
  host::Ref<host::MeshRenderer> highlightQuad;  // optional; its object is inactive until unlocked

  // Money paid per stamped cell.
  static constexpr std::int32_t reward = 1;
  // The physics layer of cell colliders, which the stamp heads' rays select.
  static constexpr int kStampCellLayer = 8;

  // Unlocks the cell; a stamped cell ignores it.
  void Enable();
  // Stamps with payment; true if this call stamped the cell.
  bool Stamped();
  // Cells this process has stamped with payment (restorations not counted); for run figures.
  static std::int64_t PaidStampsTotal() { return paidStampsTotal_; }
  // Stamps without payment (restoring saved progress); true if this call stamped the cell.
  bool PreStamped();
  // Tints the highlight quad through its own material instance; nothing without a quad.
  void SetHighlightColor(const host::Color& color);

  bool stamped() const { return stamped_; }
  Tile* tile() const { return tile_.Get(); }

  void Awake() override;
  void Start() override;

  static void Describe(host::TypeBuilder<StampedTile>& t);

 private:
  // Shared by Stamped and PreStamped: marks, hides from rays, shows the tile, pays when `paid`,
  // raises OnStamped.
  bool Stamp(bool paid);
  // The Tile on this object, looked up before the first frame (or now, when stamped earlier).
  Tile* FindTile();
  void SetColliderEnabled(bool enabled);

  host::Ref<Tile> tile_;
  bool stamped_ = false;
  static inline std::int64_t paidStampsTotal_ = 0;
};
