#pragma once
// RecordingComponent: appends "Label.Hook" to the current RecordLog for every step the host calls
// on it, so a test can compare whole call sequences. The label is the object's name unless set.
// OrderedRecording<N> is the same component with execution order N (one class per N).
//
//   host::test::RecordLog log;                              // current until it goes out of scope
//   go->AddComponent<host::test::OrderedRecording<-10>>();
//   ... log.Only({"Awake", "Start"}) == {"A.Awake", "A.Start"}
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace host::test {

class RecordLog {
 public:
  // Becomes the log that recording components write to, until destroyed (the previous one
  // comes back then).
  RecordLog();
  ~RecordLog();
  RecordLog(const RecordLog&) = delete;
  RecordLog& operator=(const RecordLog&) = delete;

  // The log in use; nullptr outside any.
  static RecordLog* Current();
  // Appends to the current log; does nothing when there is none.
  static void Write(std::string line);

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines whose hook (after the last '.') is one of `hooks`, in order.
  std::vector<std::string> Only(std::initializer_list<std::string_view> hooks) const;
  // The lines whose hook is none of `hooks`.
  std::vector<std::string> Without(std::initializer_list<std::string_view> hooks) const;
  // The lines whose label (before the last '.') is `label`, in order.
  std::vector<std::string> Of(std::string_view label) const;
  std::size_t Count(std::string_view line) const;
  // Position of the first `line`; -1 when absent.
  int IndexOf(std::string_view line) const;

 private:
  std::vector<std::string> lines_;
  RecordLog* previous_;
};

class RecordingComponent : public Component {
 public:
  // Written in place of the object's name when not empty (a declared field: clones keep it).
  std::string label;
  // Called after each recorded hook with the hook's name, so a test can act inside a step. Not
  // declared: clones start without it.
  std::function<void(std::string_view hook)> onHook;

  // Callable by name as "Mark" (delayed calls); records "Label.Mark".
  void Mark() { Record("Mark"); }

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void OnDisable() override { Record("OnDisable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnTriggerEnter(Collider& /*other*/) override { Record("OnTriggerEnter"); }
  void OnTriggerStay(Collider& /*other*/) override { Record("OnTriggerStay"); }
  void OnTriggerExit(Collider& /*other*/) override { Record("OnTriggerExit"); }
  void OnCollisionEnter(const Collision& /*collision*/) override { Record("OnCollisionEnter"); }
  void OnCollisionStay(const Collision& /*collision*/) override { Record("OnCollisionStay"); }
  void OnCollisionExit(const Collision& /*collision*/) override { Record("OnCollisionExit"); }
  void OnApplicationPause(bool paused) override {
    Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
  }
  void OnApplicationQuit() override { Record("OnApplicationQuit"); }
  void OnDestroy() override { Record("OnDestroy"); }

  // The name written before the hook.
  std::string Label() const;

  static void Describe(TypeBuilder<RecordingComponent>& t) { DescribeRecording(t); }

 protected:
  void Record(std::string_view hook);

  template <class T>
  static void DescribeRecording(TypeBuilder<T>& t) {
    t.Field("label", &RecordingComponent::label);
    t.Call("Mark", &RecordingComponent::Mark);
  }
};

template <int N>
class OrderedRecording final : public RecordingComponent {
 public:
  static void Describe(TypeBuilder<OrderedRecording>& t) {
    DescribeRecording(t);
    t.Order(N);
  }
};

// Runs before and after the default order, for tests that need one of each.
using EarlyRecording = OrderedRecording<-100>;
using LateRecording = OrderedRecording<100>;

}  // namespace host::test
