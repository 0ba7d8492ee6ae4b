#include "host/services/analytics_module.h"

#include "host/scene/world.h"
#include "host/storage/data_folder.h"

namespace host {

AnalyticsModule::~AnalyticsModule() = default;

Status AnalyticsModule::Attach(World& world, Platform& /*platform*/, const AppOptions& /*options*/) {
  AnalyticsSdk::Settings settings;
  settings.outboxPath = DataFolder::PathFor(kAnalyticsOutboxFileName);
  settings.clock = [&world] { return world.time().time(); };
  sdk_ = std::make_unique<AnalyticsSdk>(std::move(settings));
  sdk_->Initialize();
  AnalyticsSdk::SetCurrent(sdk_.get());
  world.SetService<AnalyticsSdk>(sdk_.get());
  return Status::Ok();
}

void AnalyticsModule::Detach(World& world) {
  if (!sdk_) return;
  // Events raised during the world's teardown find no layer and are dropped silently; the clock
  // captured above must not be called once the world is gone.
  sdk_->Shutdown();
  if (AnalyticsSdk::Current() == sdk_.get()) AnalyticsSdk::SetCurrent(nullptr);
  world.SetService<AnalyticsSdk>(nullptr);
}

void AnalyticsModule::AfterFrame(World& /*world*/) {
  if (sdk_) sdk_->PollDiagnostics();
}

}  // namespace host
