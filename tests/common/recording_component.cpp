/*
 * Log objects form a stack through one global pointer: each constructor saves the current log and
 * installs itself, and the destructor puts the saved one back, so logs must be destroyed in
 * reverse order of creation. Components turn each hook into a "Label.Hook" line and append it to
 * whichever log is current. The filters split the stored lines again at the last dot. The pointer
 * has no locking, so recording has to stay on one thread.
 */
#include "common/recording_component.h"

#include <algorithm>

namespace host::test {
namespace {

RecordLog* g_current = nullptr;

// Splitting at the last dot lets labels contain dots: "A.b.Start" has hook "Start" and label
// "A.b". A line without a dot counts wholly as hook.
std::string_view HookOf(std::string_view line) {
  const auto dot = line.rfind('.');
  return dot == std::string_view::npos ? line : line.substr(dot + 1);
}

std::string_view LabelOf(std::string_view line) {
  const auto dot = line.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : line.substr(0, dot);
}

}  // namespace

RecordLog::RecordLog() : previous_(g_current) { g_current = this; }

RecordLog::~RecordLog() { g_current = previous_; }

RecordLog* RecordLog::Current() { return g_current; }

void RecordLog::Write(std::string line) {
  if (g_current != nullptr) g_current->Add(std::move(line));
}

std::vector<std::string> RecordLog::Only(std::initializer_list<std::string_view> hooks) const {
  std::vector<std::string> out;
  for (const std::string& l : lines_) {
    if (std::find(hooks.begin(), hooks.end(), HookOf(l)) != hooks.end()) out.push_back(l);
  }
  return out;
}

std::vector<std::string> RecordLog::Without(std::initializer_list<std::string_view> hooks) const {
  std::vector<std::string> out;
  for (const std::string& l : lines_) {
    if (std::find(hooks.begin(), hooks.end(), HookOf(l)) == hooks.end()) out.push_back(l);
  }
  return out;
}

std::vector<std::string> RecordLog::Of(std::string_view label) const {
  std::vector<std::string> out;
  for (const std::string& l : lines_) {
    if (LabelOf(l) == label) out.push_back(l);
  }
  return out;
}

std::size_t RecordLog::Count(std::string_view line) const {
  return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

int RecordLog::IndexOf(std::string_view line) const {
  const auto it = std::find(lines_.begin(), lines_.end(), line);
  return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
}

std::string RecordingComponent::Label() const { return label.empty() ? gameObject().name() : label; }

void RecordingComponent::Record(std::string_view hook) {
  RecordLog::Write(Label() + "." + std::string(hook));
  if (!onHook) return;
  // A copy: the callback may replace onHook or destroy this component.
  const auto callback = onHook;
  // No member may be touched after this call, since the component can be gone by then.
  callback(hook);
}

}  // namespace host::test
