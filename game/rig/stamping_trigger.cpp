#include "game/rig/stamping_trigger.h"

// Not built yet: every operation does nothing.

void StampingTrigger::Start() {}
void StampingTrigger::OnDestroy() {}
void StampingTrigger::PlayerEntered(host::Collider& /*other*/) {}
void StampingTrigger::PlayerExited(host::Collider& /*other*/) {}
void StampingTrigger::Describe(host::TypeBuilder<StampingTrigger>& /*t*/) {}
