#include "game/rig/stamper.h"

// Not built yet: every operation does nothing.

void Stamper::ChangeTile() {}
void Stamper::ResetTile() {}
void Stamper::TileStamped() {}
void Stamper::TileAttached() {}
void Stamper::StartCastingRays() {}
void Stamper::StopCastingRays() {}
void Stamper::Awake() {}
void Stamper::FixedUpdate() {}
void Stamper::OnDestroy() {}
void Stamper::CastRays() {}
void Stamper::Describe(host::TypeBuilder<Stamper>& t) {
  t.Field("tile", &Stamper::tile);
  t.Field("centerRaySource", &Stamper::centerRaySource);
  t.Field("frontRaySource", &Stamper::frontRaySource);
  t.Field("layerMask", &Stamper::layerMask);
}
