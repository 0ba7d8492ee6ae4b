#pragma once
// Object: the base of everything that can be destroyed while others still point at it (scene
// objects, transforms, components, assets). Ref<T> is the weak reference to one: it reads as
// none (nullptr) once the object is gone, never as a dangling pointer; -> and * on none assert.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "host/core/assert.h"

namespace host {

class RemapTable;

namespace detail {

// The life tokens' shared blocks come from a pool of fixed-size blocks: every object, transform
// and component makes one, and a large level's load makes tens of thousands in a row.
void* AllocateLifeBlock(std::size_t bytes);
void FreeLifeBlock(void* block, std::size_t bytes) noexcept;

template <class T>
struct LifeBlockAllocator {
  using value_type = T;
  LifeBlockAllocator() = default;
  template <class U>
  LifeBlockAllocator(const LifeBlockAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLifeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeLifeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LifeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace detail

class Object {
 public:
  Object() : life_(std::allocate_shared<char>(detail::LifeBlockAllocator<char>{}, 0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The token weak references watch; it dies with the object.
  const std::shared_ptr<char>& LifeToken() const { return life_; }

 private:
  friend class RemapTable;
  std::shared_ptr<char> life_;
  // The copy the clone with stamp `cloneStamp_` made of this object (see RemapTable).
  mutable Object* cloneCopy_ = nullptr;
  mutable std::uint64_t cloneStamp_ = 0;
};

// Source object -> its copy, for every object, transform and component of one cloned hierarchy.
// The copy is kept in the source itself under the table's stamp, so recording and finding cost no
// allocation and no hashing however large the hierarchy. A table is valid until the next table is
// made for the same sources: use it within one clone, before any creation step runs.
class RemapTable {
 public:
  RemapTable() : stamp_(NextStamp()) {}

  void Add(const Object& source, Object& copy) const {
    source.cloneCopy_ = &copy;
    source.cloneStamp_ = stamp_;
  }
  // The copy of `source` made under this table, or nullptr (not part of the cloned hierarchy).
  Object* Find(const Object* source) const {
    return source != nullptr && source->cloneStamp_ == stamp_ ? source->cloneCopy_ : nullptr;
  }

 private:
  static std::uint64_t NextStamp() {
    static std::uint64_t last = 0;  // worlds step on one thread (World or process: the world)
    return ++last;
  }
  std::uint64_t stamp_;
};

// Weak reference to an Object, or to an interface implemented by one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p) { Reset(p); }  // NOLINT(google-explicit-constructor)
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) {  // NOLINT(google-explicit-constructor)
    Reset(o.Get());
  }

  // The object, or nullptr when it was never set or has been destroyed.
  T* Get() const { return life_.expired() ? nullptr : ptr_; }
  // Member access needs a live object: on an empty or destroyed reference it is our bug (assert;
  // use Get() or operator bool where none is an expected state).
  T* operator->() const {
    T* p = Get();
    HOST_ASSERT(p != nullptr, "core.dead_ref", "{}: the reference is empty or its object destroyed",
                __PRETTY_FUNCTION__);
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)

  // The Object behind the reference (for remapping clones); nullptr when none.
  Object* GetObject() const { return life_.expired() ? nullptr : obj_; }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    obj_ = nullptr;
    life_.reset();
    if (p == nullptr) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj_ = p;
    } else {
      obj_ = dynamic_cast<Object*>(p);
    }
    if (obj_ != nullptr) life_ = obj_->LifeToken();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  Object* obj_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace host
