#pragma once
// AnalyticsSdk: the analytics layer standing in for a vendor's progression/design/ad-event SDK.
// It checks each event as a vendor would (an invalid one is dropped with one warning line),
// numbers the accepted ones, keeps the most recent in memory and hands them to an outbox file
// (one JSON object per line) written by a background thread, so the frame only queues.
//
// Main thread only, except for the outbox's own writer thread. Events before Initialize or after
// Shutdown are dropped (one warning for those before Initialize).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "host/services/analytics_event.h"
#include "host/services/analytics_outbox.h"

namespace host {

class AnalyticsSdk {
 public:
  struct Settings {
    // The outbox file; empty keeps events in memory only.
    std::filesystem::path outboxPath;
    // Rotation threshold of the outbox, bytes.
    std::size_t outboxMaxBytes = std::size_t{4} << 20;
    // Events that may wait for a stalled outbox writer; later ones are left out of the file.
    std::size_t outboxMaxQueuedLines = AnalyticsOutbox::kDefaultMaxQueuedLines;
    // How many accepted events RecentEvents keeps.
    std::size_t recentCapacity = 1024;
    // Game seconds stamped on each event; empty stamps 0.
    std::function<double()> clock;
  };

  explicit AnalyticsSdk(Settings settings);
  // Shuts down (writing everything queued) and stops being the process-wide layer.
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // The process-wide layer that the static operations of Analytics reach; nullptr when none.
  static AnalyticsSdk* Current();
  static void SetCurrent(AnalyticsSdk* sdk);

  // Starts accepting events and the outbox writer. Idempotent.
  void Initialize();
  bool initialized() const { return initialized_; }

  // Validates, numbers, stamps and records the event; false (one warning line) when refused.
  bool Submit(AnalyticsEvent event);

  // Logs what the outbox writer reported since the last call (a failed write). Call once a frame.
  void PollDiagnostics();
  // Waits until every accepted event is in the outbox file (or failed), then reports as above.
  void Flush();
  // Writes everything queued, ends the writer and refuses later events. Idempotent.
  void Shutdown();

  // The last `recentCapacity` accepted events, oldest first.
  std::vector<AnalyticsEvent> RecentEvents() const;
  std::uint64_t acceptedCount() const { return nextSequence_ - 1; }
  std::uint64_t droppedCount() const { return dropped_; }
  // Lines that reached the outbox file.
  std::uint64_t outboxLines() const;
  // Accepted events left out of the outbox file because its writer was too far behind.
  std::uint64_t outboxDroppedCount() const;

 private:
  // Logs how many events the full outbox refused in the run that ends now.
  void EndFullRun();

  Settings settings_;
  std::unique_ptr<AnalyticsOutbox> outbox_;
  std::deque<AnalyticsEvent> recent_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t dropped_ = 0;
  bool initialized_ = false;
  bool shutDown_ = false;
  bool warnedUninitialized_ = false;
  bool outboxFull_ = false;         // inside a run of events the full outbox refused
  std::uint64_t fullRunDrops_ = 0;  // events refused in that run
};

}  // namespace host
