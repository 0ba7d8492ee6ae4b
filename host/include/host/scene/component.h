#pragma once
// Component: behaviour attached to a GameObject. The host calls these steps:
//
//   Awake        creation: once, when the object is first active in the hierarchy. For a scene
//                load or a clone, the creation steps of every new component run (ordered by
//                execution order, then creation order) before any before-first-frame step, and a
//                clone's run inside the clone call.
//   OnEnable     right after Awake when enabled, and whenever it becomes active and enabled.
//   OnDisable    when it stops being active and enabled, and before OnDestroy.
//   Start        once, before its first FixedUpdate or Update, when active and enabled; after
//                every creation step of the same load.
//   FixedUpdate  every physics step (0.02 s of scaled time by default), before the simulation.
//   Update       every frame.
//   LateUpdate   every frame after every Update, routine, delayed call and tween.
//   OnTrigger*/OnCollision*  after each simulation step (physics).
//   OnApplicationPause(paused), OnApplicationQuit   app notifications, to active components.
//   OnDestroy    at the end of the frame in which it (or its object) was destroyed, children first;
//                only for components whose Awake ran. Its routines and delayed calls stop.
//
// Within a phase, lower execution order runs first, then earlier created. Per-step hooks are
// visited only for classes that override them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/routine/routine.h"
#include "host/scene/game_object.h"
#include "host/core/object.h"

namespace host {

class Collider;
struct Collision;
class TypeInfo;
class World;
class Time;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return gameObject_->transform(); }
  World& world() const { return gameObject_->world(); }
  const Time& time() const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

  template <class T>
  T* GetComponent() const { return gameObject_->GetComponent<T>(); }
  template <class T>
  std::vector<T*> GetComponents() const { return gameObject_->GetComponents<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
  }

  // Routines: the first step runs inside this call. They stop with StopRoutine, StopAllRoutines,
  // when the object is deactivated and when the component is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Delayed calls by name (scaled time): the name must be registered with TypeBuilder::Call.
  // They keep going while the object is inactive and stop when the component is destroyed.
  void Invoke(std::string_view callName, float seconds);
  void InvokeRepeating(std::string_view callName, float seconds, float repeatSeconds);
  void CancelInvoke(std::string_view callName);
  void CancelInvoke();
  bool IsInvoking(std::string_view callName) const;
  // Calls a registered operation now; false (with a warning) when there is none by that name.
  bool CallByName(std::string_view callName);

  // Steps called by the host; see the top of this file.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // Lifecycle position, for tools and tests.
  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  bool isPendingDestroy() const { return pendingDestroy_; }
  // Creation order within the world: ties in execution order go to the lower value.
  std::uint64_t seq() const { return seq_; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t seq_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable yet
  bool pendingDestroy_ = false;
};

}  // namespace host

#include "host/scene/scene_impl.h"
