#pragma once
// ObjectPlacer: the base of design-time tools that fill their own scene object with clones of a
// template object. BoxObjectPlacer puts the clones on a regular 3D grid centred on `center`,
// on the box's faces only or, with fillInterior, at every grid point.
//
// Grid size per axis: size / spacing rounded to the nearest integer, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4); an axis that rounds to 0 or less gives no grid points at all. A spacing
// component that is not greater than 0 (or a value that is not finite) is outside the data model:
// it is logged and gives no points. A grid of more than kMaxGridPoints points is refused the same
// way, so content cannot make a placement clone without bound.
//
// The tools call these operations; nothing in the game calls them by itself. Placing always starts
// from an empty object: the previous clones (every child of the placer's object) are destroyed first.
#include <cstdint>
#include <functional>

#include "framework/utils/transform_ext.h"
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/core/vector3_int.h"
#include "host/scene/component.h"

namespace Orvane {

class ObjectPlacer : public host::Component {
 public:
  // Removes every child, then clones the template for the placement.
  virtual void UpdatePlacing() = 0;
  // Removes every child of the placer's object.
  virtual void Clear() = 0;
  // The number of objects a placement creates.
  virtual int GetObjectCount() const = 0;

  // How the previous clones are destroyed: at the end of the frame while the game runs (the
  // default), or at once for a tool working on a world that is not stepping. Not a content setting.
  TransformExt::DestroyMode destroyMode = TransformExt::DestroyMode::Deferred;

  // The template is a protected design-time setting; tools that build a placer in code set it here.
  void SetObjectTemplate(host::GameObject* original) { objectTemplate = original; }

  static void Describe(host::TypeBuilder<ObjectPlacer>& t);

 protected:
  // Design-time setting: the object to clone.
  host::Ref<host::GameObject> objectTemplate;
};

class BoxObjectPlacer : public ObjectPlacer {
 public:
  static constexpr std::int64_t kMaxGridPoints = 100000;

  // Design-time settings.
  host::Vector3 center{0, 0, 0};   // local space
  host::Vector3 size{1, 1, 1};     // extent per axis
  host::Vector3 spacing{1, 1, 1};  // between neighbouring grid points per axis; each > 0
  bool fillInterior = false;
  bool gizmo = false;  // draws the grid points in an editor; nothing at run time

  // Grid points per axis (0 on every axis for a grid outside the data model or too large).
  host::Vector3Int GridCount() const;
  // Calls callback((i, j, k), local position) for every grid point to fill: i outermost, k innermost.
  void IterateSpawnPoint(const std::function<void(const host::Vector3Int&, const host::Vector3&)>& callback) const;

  void UpdatePlacing() override;
  void Clear() override;
  // nx·ny·nz with fillInterior; without it the face points only: nx·ny·nz minus the interior
  // (nx − 2)·(ny − 2)·(nz − 2), a factor below zero counting as zero.
  int GetObjectCount() const override;

  static void Describe(host::TypeBuilder<BoxObjectPlacer>& t);

 private:
  // GridCount, with one log line when the settings are outside the data model.
  host::Vector3Int CheckedGridCount() const;
};

}  // namespace Orvane
