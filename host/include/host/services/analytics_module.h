#pragma once
// AnalyticsModule: makes the app's analytics layer at start-up (outbox
// "analytics_outbox.jsonl" in the data folder, events stamped with the world's game time),
// makes it the process-wide layer and a world service, and shuts it down at exit, writing every
// queued event before the app ends.
#include <memory>

#include "host/app/app_module.h"
#include "host/services/analytics_sdk.h"

namespace host {

inline constexpr const char* kAnalyticsOutboxFileName = "analytics_outbox.jsonl";

class AnalyticsModule : public AppModule {
 public:
  AnalyticsModule() = default;
  ~AnalyticsModule() override;
  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;
  void AfterFrame(World& world) override;

  AnalyticsSdk* sdk() { return sdk_.get(); }

 private:
  std::unique_ptr<AnalyticsSdk> sdk_;
};

}  // namespace host
