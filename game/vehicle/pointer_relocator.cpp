#include "game/vehicle/pointer_relocator.h"

// Not built yet: every operation does nothing.

host::Ref<PointerRelocator> PointerRelocator::instance_;
host::Vector3 PointerRelocator::GetWorldPointerPos() const { return {}; }
void PointerRelocator::Awake() { instance_ = this; }
void PointerRelocator::Update() {}
void PointerRelocator::RelocatePointer() {}
void PointerRelocator::Describe(host::TypeBuilder<PointerRelocator>& t) {
  t.Field("localPointer", &PointerRelocator::localPointer);
  t.Field("worldPointer", &PointerRelocator::worldPointer);
  t.Order(kExecutionOrder);
}
