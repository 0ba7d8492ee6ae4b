/*
 * Computes a box-shaped grid and fills it with clones of a template object. UpdatePlacing clears
 * the old children, checks the template and lets IterateSpawnPoint call back with each position to
 * fill. Grid sizes come from GridCount, which is silent and also serves GetObjectCount; placement
 * goes through CheckedGridCount, which adds the log line that explains a refusal.
 */
#include "framework/geometry/object_placer.h"

#include <cmath>

#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

// Rounds to the nearest integer, halves to the even neighbour, whatever the FPU's rounding mode.
// Values beyond any grid stay beyond it (the caller refuses them) without overflowing an int64.
std::int64_t RoundHalfEven(double q) {
  // Positive infinity ends here too, as when a tiny spacing overflows the float quotient.
  if (q > 1e12) return static_cast<std::int64_t>(1e12);
  double f = std::floor(q);
  const double d = q - f;
  // floor keeps d between 0 and 1 for negative q as well. Testing fmod against zero, not against
  // 1, also catches negative odd values: -0.5 has f = -1, fmod gives -1, and the result is 0.
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  return static_cast<std::int64_t>(f);
}

// Says which setting was at fault, so that the log can name it.
enum class Axis { Ok, BadSpacing, BadSize };

// Points along one axis (0 when it rounds to 0 or less).
Axis AxisCount(float size, float spacing, std::int64_t& count) {
  count = 0;
  // Spacing is judged before size, so when both are bad the spacing is reported.
  if (!std::isfinite(spacing) || !(spacing > 0.0f)) return Axis::BadSpacing;
  if (!std::isfinite(size)) return Axis::BadSize;
  // The division is done in float and only then widened, which can decide a half: 0.35 / 0.1 is
  // 3.5 in float and gives 4, while in double it falls just short and would give 3.
  const std::int64_t n = RoundHalfEven(static_cast<double>(size / spacing));
  count = n > 0 ? n : 0;
  return Axis::Ok;
}

}  // namespace

void ObjectPlacer::Describe(host::TypeBuilder<ObjectPlacer>& t) {
  t.Field("objectTemplate", &ObjectPlacer::objectTemplate);
}

host::Vector3Int BoxObjectPlacer::GridCount() const {
  std::int64_t n[3];
  const float sizes[3] = {size.x, size.y, size.z};
  const float spacings[3] = {spacing.x, spacing.y, spacing.z};
  for (int a = 0; a < 3; ++a) {
    if (AxisCount(sizes[a], spacings[a], n[a]) != Axis::Ok) return {0, 0, 0};
  }
  // Each axis is bounded before the product, so it cannot overflow.
  for (const std::int64_t v : n) {
    if (v > kMaxGridPoints) return {0, 0, 0};
  }
  // A 50 x 50 x 40 grid has exactly 100000 points and passes; 50 x 50 x 41 is refused.
  if (n[0] * n[1] * n[2] > kMaxGridPoints) return {0, 0, 0};
  return {static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2])};
}

host::Vector3Int BoxObjectPlacer::CheckedGridCount() const {
  // Only a grid without points gets past this test. The axes are then counted again to find out
  // why.
  const host::Vector3Int g = GridCount();
  if (g.x > 0 && g.y > 0 && g.z > 0) return g;
  std::int64_t n[3] = {0, 0, 0};
  const float sizes[3] = {size.x, size.y, size.z};
  const float spacings[3] = {spacing.x, spacing.y, spacing.z};
  for (int a = 0; a < 3; ++a) {
    const Axis r = AxisCount(sizes[a], spacings[a], n[a]);
    if (r != Axis::Ok) {
      host::Log::Error("placer.bad_grid: '{}': {} ({}, {}, {}) is outside the data model; nothing is placed",
                       gameObject().name(), r == Axis::BadSpacing ? "spacing (each > 0)" : "size",
                       r == Axis::BadSpacing ? spacing.x : size.x, r == Axis::BadSpacing ? spacing.y : size.y,
                       r == Axis::BadSpacing ? spacing.z : size.z);
      return {0, 0, 0};
    }
  }
  // These counts are not yet limited and can each reach 1e12, so their product would overflow an
  // int64; a double holds it.
  const double total = static_cast<double>(n[0]) * static_cast<double>(n[1]) * static_cast<double>(n[2]);
  if (total > static_cast<double>(kMaxGridPoints)) {
    host::Log::Error("placer.too_many_points: '{}': a {}x{}x{} grid is more than {} points; nothing is placed",
                     gameObject().name(), n[0], n[1], n[2], kMaxGridPoints);
  }
  return {0, 0, 0};  // an axis that rounds to 0: no points, as designed
}

void BoxObjectPlacer::IterateSpawnPoint(
    const std::function<void(const host::Vector3Int&, const host::Vector3&)>& callback) const {
  const host::Vector3Int g = CheckedGridCount();
  const int nx = g.x;
  const int ny = g.y;
  const int nz = g.z;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      for (int k = 0; k < nz; ++k) {
        // On an axis of one or two points every index is on a face. In a 3 x 3 x 3 grid only (1,
        // 1, 1) is interior.
        const bool face = i == 0 || j == 0 || k == 0 || i >= nx - 1 || j >= ny - 1 || k >= nz - 1;
        if (!face && !fillInterior) continue;
        // Subtracting half the span centres the grid: four points at spacing 1 around 0 lie at
        // -1.5, -0.5, 0.5 and 1.5. The span is (n - 1) * spacing, here 3, not the size of 4.
        const host::Vector3 p{
            center.x + spacing.x * static_cast<float>(i) - spacing.x * static_cast<float>(nx - 1) * 0.5f,
            center.y + spacing.y * static_cast<float>(j) - spacing.y * static_cast<float>(ny - 1) * 0.5f,
            center.z + spacing.z * static_cast<float>(k) - spacing.z * static_cast<float>(nz - 1) * 0.5f};
        callback(host::Vector3Int{i, j, k}, p);
      }
    }
  }
}

void BoxObjectPlacer::UpdatePlacing() {
  // Clearing comes before the template checks, so a missing or refused template still removes the
  // earlier clones.
  Clear();
  host::GameObject* original = objectTemplate.Get();
  if (original == nullptr) {
    host::Log::Warning("placer.no_template: '{}' has no objectTemplate; nothing is placed", gameObject().name());
    return;
  }
  // A template that holds the placer would copy the placer into every clone.
  if (!original->isTemplate() && transform().IsChildOf(original->transform())) {
    host::Log::Error("placer.template_holds_placer: '{}': the template '{}' contains the placer; nothing is placed",
                     gameObject().name(), original->name());
    return;
  }
  host::World& w = world();
  host::Transform& parent = transform();
  IterateSpawnPoint([&](const host::Vector3Int& /*index*/, const host::Vector3& position) {
    // The template may be destroyed by a clone's own creation steps; stop then.
    host::GameObject* source = objectTemplate.Get();
    // This leaves only the current callback; the iteration goes on, and later points end here as
    // well.
    if (source == nullptr) return;
    host::GameObject* clone = w.Instantiate(*source, &parent);
    clone->transform().SetLocalPosition(position);
  });
}

void BoxObjectPlacer::Clear() { TransformExt::DestroyChildren(transform(), destroyMode); }

// Counts from the settings, not from the children present, and logs nothing. A 4 x 4 x 4 grid
// without its interior gives 64 - 8 = 56. The grid limit keeps the result within an int.
int BoxObjectPlacer::GetObjectCount() const {
  const host::Vector3Int g = GridCount();
  const std::int64_t all = std::int64_t{g.x} * g.y * g.z;
  if (fillInterior) return static_cast<int>(all);
  const auto inner = [](int n) { return std::int64_t{n > 2 ? n - 2 : 0}; };
  return static_cast<int>(all - inner(g.x) * inner(g.y) * inner(g.z));
}

void BoxObjectPlacer::Describe(host::TypeBuilder<BoxObjectPlacer>& t) {
  t.Field("center", &BoxObjectPlacer::center);
  t.Field("size", &BoxObjectPlacer::size);
  t.Field("spacing", &BoxObjectPlacer::spacing);
  t.Field("fillInterior", &BoxObjectPlacer::fillInterior);
  t.Field("gizmo", &BoxObjectPlacer::gizmo);
  t.Call("UpdatePlacing", &BoxObjectPlacer::UpdatePlacing);
  t.Call("Clear", &BoxObjectPlacer::Clear);
}

}  // namespace Orvane
