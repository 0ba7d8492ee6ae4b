#include "host/render/draw_list_system.h"

#include "host/app/summary.h"

namespace host {

void RenderFrameFigures::Record(const DrawList& list) {
  drawCalls_.Add(list.DrawCalls());
  shadowDrawCalls_.Add(list.ShadowDrawCalls());
  triangles_.Add(list.Triangles());
}

nlohmann::json RenderFrameFigures::Summary() const {
  // The median by the rule of the summary's frame_ms, and the maximum.
  const auto medianAndMax = [](const ValueTally& t) -> nlohmann::json {
    return {{"median", t.Percentile(0.5)}, {"max", t.max()}};
  };
  return {{"frames", frames()},
          {"draw_calls", medianAndMax(drawCalls_)},
          {"shadow_draw_calls", medianAndMax(shadowDrawCalls_)},
          {"triangles", medianAndMax(triangles_)}};
}

}  // namespace host
