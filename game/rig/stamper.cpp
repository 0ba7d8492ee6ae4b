/*
 * Tracks whether one stamp head is loaded and turns ray hits into stamped cells. Each physics step
 * while casting, the rays refresh hitCell and the cell under the head; TileStamped then uses that
 * cell, and TileAttached loads the head again. Level events empty the head between these steps.
 * missingTile and the tile's renderer change together, so the visible tile matches the load state.
 */
#include "game/rig/stamper.h"

#include <memory>
#include <utility>

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/physics/collider.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/world.h"

namespace {

void ShowTile(Tile* tile, bool shown) {
  if (tile == nullptr) return;
  if (host::MeshRenderer* renderer = tile->mainRenderer.Get()) renderer->SetEnabled(shown);
}

}  // namespace

void Stamper::Awake() {
  Level::OnStarted.Subscribe(this, &Stamper::ResetTile);
  Level::OnZoneFinished.Subscribe(this, &Stamper::ChangeTile);
  physics_ = world().GetService<host::PhysicsWorld>();
  if (physics_ == nullptr) {
    host::Log::Warning("stamper.no_physics: stamp head '{}' finds no physics service; it casts no rays",
                       gameObject().name());
  }
  if (!tile) host::Log::Warning("stamper.no_tile: stamp head '{}' has no tile to show", gameObject().name());
  ShowTile(tile.Get(), false);
}

void Stamper::OnDestroy() {
  Level::OnStarted.Unsubscribe(this, &Stamper::ResetTile);
  Level::OnZoneFinished.Unsubscribe(this, &Stamper::ChangeTile);
}

// Unlike ChangeTile, this leaves the tile's material alone.
void Stamper::ResetTile() {
  ShowTile(tile.Get(), false);
  missingTile = true;
}

void Stamper::ChangeTile() {
  ShowTile(tile.Get(), false);
  missingTile = true;
  // Outside a zone (no running level, or none enabled) the tile keeps its material: an empty
  // slot would leave the tile undrawn until the next zone start.
  Level* level = Level::Instance();
  if (!tile || level == nullptr || !level->HasEnabledZone()) return;  // between zones: nothing to take
  if (std::shared_ptr<host::Material> material = level->GetZoneMaterial()) tile->SetMaterial(std::move(material));
}

void Stamper::TileStamped() {
  if (missingTile) return;
  StampedTile* cell = stampedTile_.Get();
  // Stamped() is true only for the call that stamps the cell. If two heads see the same cell, the
  // first spends its tile and the second keeps its own.
  if (cell == nullptr || !cell->Stamped()) return;
  ShowTile(tile.Get(), false);
  missingTile = true;
}

void Stamper::TileAttached() {
  ShowTile(tile.Get(), true);
  missingTile = false;
}

void Stamper::StartCastingRays() { isCastingRays = true; }

void Stamper::StopCastingRays() {
  // No further cast would clear this flag, and StampersManager::Update would go on treating the
  // cell as seen.
  hitCell = false;
  isCastingRays = false;
}

void Stamper::FixedUpdate() {
  if (isCastingRays) CastRays();
}

void Stamper::CastRays() {
  // Cleared before the casts so that a miss cannot leave the previous step's cell to be stamped.
  stampedTile_ = nullptr;
  hitCell = false;
  if (physics_ == nullptr) return;
  const auto mask = static_cast<std::uint32_t>(layerMask);
  if (host::Transform* center = centerRaySource.Get()) {
    if (physics_->Raycast(center->position(), center->forward(), hit_, kCenterRayLength, mask)) {
      hitCell = true;
      // A collider without a cell counts as seeing a cell but gives nothing to stamp.
      if (hit_.collider != nullptr) stampedTile_ = hit_.collider->gameObject().GetComponent<StampedTile>();
      return;
    }
  }
  if (host::Transform* front = frontRaySource.Get()) {
    host::RaycastHit frontHit;
    // The local frontHit keeps hit_ for the centre ray. stampedTile_ stays null here, so
    // TileStamped does nothing on a front hit alone.
    if (physics_->Raycast(front->position(), front->forward(), frontHit, kFrontRayLength, mask)) hitCell = true;
  }
}

void Stamper::Describe(host::TypeBuilder<Stamper>& t) {
  t.Field("tile", &Stamper::tile);
  t.Field("centerRaySource", &Stamper::centerRaySource);
  t.Field("frontRaySource", &Stamper::frontRaySource);
  t.Field("layerMask", &Stamper::layerMask);
}
