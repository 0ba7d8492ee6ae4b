/*
 * Takes events from submission to the outbox file and a bounded in-memory list. Submit drops
 * events outside the span between Initialize and Shutdown, validates the rest, stamps number and
 * time, queues the JSON line and then keeps the event. A full outbox costs only the file line:
 * Submit still returns true. The outbox's write errors are logged when PollDiagnostics, Flush or
 * Shutdown picks them up. Current is a plain process-wide pointer that does not own the SDK.
 */
#include "host/services/analytics_sdk.h"

#include <utility>

#include "host/core/log.h"

namespace host {
namespace {

AnalyticsSdk*& CurrentSlot() {
  static AnalyticsSdk* current = nullptr;
  return current;
}

}  // namespace

AnalyticsSdk::AnalyticsSdk(Settings settings) : settings_(std::move(settings)) {
  if (!settings_.outboxPath.empty()) {
    outbox_ = std::make_unique<AnalyticsOutbox>(settings_.outboxPath, settings_.outboxMaxBytes,
                                                settings_.outboxMaxQueuedLines);
  }
}

AnalyticsSdk::~AnalyticsSdk() {
  Shutdown();
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

AnalyticsSdk* AnalyticsSdk::Current() { return CurrentSlot(); }

void AnalyticsSdk::SetCurrent(AnalyticsSdk* sdk) { CurrentSlot() = sdk; }

void AnalyticsSdk::Initialize() {
  // Shutdown is final: a later Initialize does nothing.
  if (initialized_ || shutDown_) return;
  initialized_ = true;
  if (outbox_) outbox_->Start();
}

bool AnalyticsSdk::Submit(AnalyticsEvent event) {
  if (shutDown_) {
    ++dropped_;
    return false;
  }
  if (!initialized_) {
    ++dropped_;
    if (!warnedUninitialized_) {
      warnedUninitialized_ = true;
      Log::Warning("analytics.not_initialized: {} event dropped; events before Initialize are not sent", KindOf(event));
    }
    return false;
  }
  if (Status s = Validate(event); !s) {
    ++dropped_;
    Log::Warning("{}: {} event dropped: {}", s.error().code, KindOf(event), s.error().message);
    return false;
  }
  // Given out after the checks, so an invalid event uses no number, while one refused by a full
  // outbox does.
  event.sequence = nextSequence_++;
  event.gameTime = settings_.clock ? settings_.clock() : 0.0;
  if (outbox_) {
    const bool queued = outbox_->Enqueue(ToJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!queued) {
      // One warning per run of refusals; the count follows once the writer catches up.
      if (!std::exchange(outboxFull_, true)) {
        Log::Warning(
            "analytics.outbox_full: {} events wait for the outbox writer (is the disk stalled?); later events are "
            "left out of the file until it catches up",
            outbox_->maxQueuedLines());
      }
      ++fullRunDrops_;
    } else if (outboxFull_ && outbox_->pendingLines() <= 1) {
      // Only this event waits: the writer has caught up. A writer that merely took a batch from a
      // full queue and stalls again does not end the run, so a slow disk warns once, not per batch.
      EndFullRun();
    }
  }
  if (settings_.recentCapacity > 0) {
    // Makes room first: with a capacity of 3 and 3 events held, the oldest goes and the size stays
    // 3. The move comes last because ToJson above still needs the event.
    if (recent_.size() >= settings_.recentCapacity) recent_.pop_front();
    recent_.push_back(std::move(event));
  }
  return true;
}

void AnalyticsSdk::PollDiagnostics() {
  if (!outbox_) return;
  if (auto warning = outbox_->TakeWarning()) {
    Log::Warning("analytics.outbox_write_failed: {}; events stay in memory only until a write succeeds", *warning);
  }
}

void AnalyticsSdk::Flush() {
  if (outbox_) outbox_->Flush();
  PollDiagnostics();
}

void AnalyticsSdk::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Reports a run of refusals that is still open, since no later Submit can end it.
  if (outboxFull_) EndFullRun();
  if (outbox_) outbox_->Stop();
  // Polled after Stop, which writes the remaining lines and may leave a last warning.
  PollDiagnostics();
}

void AnalyticsSdk::EndFullRun() {
  Log::Info("analytics.outbox_dropped: {} events were left out of the outbox file while it was full", fullRunDrops_);
  outboxFull_ = false;
  fullRunDrops_ = 0;
}

std::vector<AnalyticsEvent> AnalyticsSdk::RecentEvents() const { return {recent_.begin(), recent_.end()}; }

std::uint64_t AnalyticsSdk::outboxLines() const { return outbox_ ? outbox_->writtenLines() : 0; }

std::uint64_t AnalyticsSdk::outboxDroppedCount() const { return outbox_ ? outbox_->droppedLines() : 0; }

}  // namespace host
