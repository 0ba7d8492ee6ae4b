#pragma once
// ObjectPooling<T>: a pool of reusable objects driven by the caller's steps. T is a pointer or a
// handle type (host::GameObject*, host::Ref<host::GameObject>, std::shared_ptr<...>): copied by
// value, and "none" when it converts to false (or equals T{} for types without a bool conversion).
//
// Order of the steps, which callers rely on:
//   Get():  when the pool is empty, PregenerateOffset() objects are made with instantiateMethod,
//           each entering through Add; then the top one is popped, resetMethod runs on it, then
//           preLeavePool. Last in, first out.
//   Add(o): preAddToPool, then resetMethod, then o goes on top of the pool.
//   DestroyPool(): destroyMethod on every pooled object, from the top down. It ends the pool: every
//           later Get, Add or DestroyPool is refused with a logged error (Get returns none).
//
// Sound behaviour where the caller's steps misbehave: an instantiate step that returns none adds
// nothing (logged), and a Get that finds nothing to hand out returns none with an error logged; a
// none object given to Add is refused; a handle whose object died while pooled (a Ref after a scene
// unload) is dropped by Get instead of being handed out. Main thread only; steps may call Get and
// Add on the same pool (a refill then made objects that other calls may take).
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/log.h"

namespace Orvane {

template <class T>
class ObjectPooling {
 public:
  using InstantiateMethod = std::function<T()>;
  using DestroyMethod = std::function<void(T)>;
  using ResetState = std::function<void(T)>;
  using PreAddToPool = std::function<void(T)>;
  using PreLeavePool = std::function<void(T)>;

  // How many objects a refill makes unless PregenerateOffset is set.
  static constexpr int kDefaultPregenerateOffset = 10;

  // instantiateMethod is required for Get, destroyMethod for DestroyPool; the others may be empty.
  explicit ObjectPooling(InstantiateMethod instantiateMethod, DestroyMethod destroyMethod = {},
                         ResetState resetMethod = {}, PreAddToPool preAddToPool = {}, PreLeavePool preLeavePool = {})
      : instantiateMethod_(std::move(instantiateMethod)),
        destroyMethod_(std::move(destroyMethod)),
        resetMethod_(std::move(resetMethod)),
        preAddToPool_(std::move(preAddToPool)),
        preLeavePool_(std::move(preLeavePool)) {}

  ObjectPooling(const ObjectPooling&) = delete;
  ObjectPooling& operator=(const ObjectPooling&) = delete;

  // An object from the pool (refilled when empty), reset and ready; none when nothing could be made.
  T Get() {
    if (destroyed_) {
      host::Log::Error("utils.pool_destroyed: Get on a pool after DestroyPool; nothing is handed out");
      return T{};
    }
    // At most one refill per call: a step that hands out dead objects cannot make this loop forever.
    bool refilled = false;
    if (pool_.empty()) {
      Refill();
      refilled = true;
    }
    while (!pool_.empty()) {
      T obj = std::move(pool_.back());
      pool_.pop_back();
      if (IsNone(obj)) {
        host::Log::Warning("utils.pool_dead_entry: a pooled object was destroyed while in the pool; it is dropped");
        if (pool_.empty() && !refilled) {
          Refill();
          refilled = true;
        }
        continue;
      }
      if (resetMethod_) resetMethod_(obj);
      if (preLeavePool_) preLeavePool_(obj);
      return obj;
    }
    host::Log::Error("utils.pool_empty: Get found no object to hand out (the instantiate step made none)");
    return T{};
  }

  // Puts `obj` back into the pool (see the order above).
  void Add(T obj) {
    if (destroyed_) {
      host::Log::Error("utils.pool_destroyed: Add on a pool after DestroyPool; the object is not pooled");
      return;
    }
    if (IsNone(obj)) {
      host::Log::Error("utils.pool_add_none: Add was given no object; nothing is pooled");
      return;
    }
    if (preAddToPool_) preAddToPool_(obj);
    if (resetMethod_) resetMethod_(obj);
    pool_.push_back(std::move(obj));
  }

  // Destroys every pooled object, top down, and ends the pool. Without a destroy step it is
  // refused and the pool stays usable (nothing would free the objects).
  void DestroyPool() {
    if (destroyed_) {
      host::Log::Error("utils.pool_destroyed: DestroyPool on a pool that was destroyed already");
      return;
    }
    if (!destroyMethod_) {
      host::Log::Error("utils.pool_no_destroy_step: DestroyPool needs a destroy step; the pool is kept");
      return;
    }
    destroyed_ = true;
    // Taken out first: the destroyed objects are never reachable through the pool again, and a
    // step that calls back into the pool finds it ended.
    std::vector<T> doomed = std::move(pool_);
    pool_.clear();
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
      if (!IsNone(*it)) destroyMethod_(*it);
    }
  }

  // How many objects a refill makes (>= 1). Setting 0 or a negative value is ignored.
  int PregenerateOffset() const { return pregenerateOffset_; }
  void SetPregenerateOffset(int value) {
    if (value > 0) pregenerateOffset_ = value;
  }

  // Objects idle in the pool now.
  std::size_t Count() const { return pool_.size(); }
  // Objects the instantiate step has made so far.
  std::size_t InstantiatedCount() const { return instantiated_; }
  bool IsDestroyed() const { return destroyed_; }

 private:
  static bool IsNone(const T& v) {
    if constexpr (std::is_constructible_v<bool, const T&>) {
      return !static_cast<bool>(v);
    } else if constexpr (std::equality_comparable<T>) {
      return v == T{};
    } else {
      return false;
    }
  }

  void Refill() {
    if (!instantiateMethod_) {
      host::Log::Error("utils.pool_no_instantiate_step: the pool is empty and has no instantiate step");
      return;
    }
    int none = 0;
    for (int i = 0; i < pregenerateOffset_ && !destroyed_; ++i) {
      T obj = instantiateMethod_();
      if (IsNone(obj)) {
        ++none;
        continue;
      }
      ++instantiated_;
      Add(std::move(obj));
    }
    if (none > 0) {
      host::Log::Warning("utils.pool_instantiate_none: the instantiate step made no object {} of {} times", none,
                         pregenerateOffset_);
    }
  }

  InstantiateMethod instantiateMethod_;
  DestroyMethod destroyMethod_;
  ResetState resetMethod_;
  PreAddToPool preAddToPool_;
  PreLeavePool preLeavePool_;
  int pregenerateOffset_ = kDefaultPregenerateOffset;
  std::vector<T> pool_;  // top at the back
  std::size_t instantiated_ = 0;
  bool destroyed_ = false;
};

}  // namespace Orvane
