#include "framework/tools/fps_request.h"

#include "host/scene/world.h"

namespace Orvane {

void FPSRequest::Awake() {
  host::Time& time = world().time();
  time.targetFrameRate = targetFPS;
  time.vSyncCount = 0;
}

void FPSRequest::Describe(host::TypeBuilder<FPSRequest>& t) {
  // The app loop paces real-time frames with it: a thousand is far beyond any display.
  t.Field("targetFPS", &FPSRequest::targetFPS).Range(-1, 1000);
}

}  // namespace Orvane
