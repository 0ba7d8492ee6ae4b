#pragma once
// SmallFunction: a move-only callable wrapper like std::function, with room for a callable of up
// to `Capacity` bytes inside the wrapper itself. A callable that fits (and moves without throwing)
// is stored in place and costs no heap allocation; a larger one goes to the heap, as it would in a
// std::function. The capacity is sized for the lambdas of per-frame work (a tween's apply step and
// completion callback, with a few references and values captured).
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace host {

template <class Signature, std::size_t Capacity = 80>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> && std::is_invocable_r_v<R, F&, Args...>)
      SmallFunction(F&& f) {  // NOLINT(google-explicit-constructor)
    using Fn = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                  std::is_same_v<Fn, std::function<R(Args...)>>) {
      if (!f) return;  // an empty function or null pointer makes an empty wrapper, as in std::function
    }
    Emplace<Fn>(std::forward<F>(f));
  }

  SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }

  R operator()(Args... args) const { return ops_->invoke(Target(), std::forward<Args>(args)...); }

  // Destroys the callable (and what it captured); the wrapper is empty after.
  void Reset() {
    if (ops_ == nullptr) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buffer_);
  }

  // True when the callable sits in the wrapper (tests check which lambdas fit).
  bool IsInline() const { return ops_ != nullptr && ops_->inlined; }

 private:
  struct Ops {
    R (*invoke)(void* target, Args&&... args);
    void (*move)(void* to, void* from);  // move-constructs `to` from `from` and destroys `from`
    void (*destroy)(void* storage);
    void* (*target)(void* storage);
    bool inlined;
  };

  template <class Fn>
  static constexpr bool kFits = sizeof(Fn) <= Capacity &&
                                alignof(Fn) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Fn>;

  template <class Fn>
  static R Invoke(void* target, Args&&... args) {
    return std::invoke(*static_cast<Fn*>(target), std::forward<Args>(args)...);
  }

  template <class Fn>
  static constexpr Ops kInlineOps{
      &Invoke<Fn>,
      [](void* to, void* from) {
        ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
        static_cast<Fn*>(from)->~Fn();
      },
      [](void* storage) { static_cast<Fn*>(storage)->~Fn(); },
      [](void* storage) -> void* { return storage; },
      true,
  };
  template <class Fn>
  static constexpr Ops kHeapOps{
      &Invoke<Fn>,
      [](void* to, void* from) { *static_cast<Fn**>(to) = *static_cast<Fn**>(from); },
      [](void* storage) { delete *static_cast<Fn**>(storage); },
      [](void* storage) -> void* { return *static_cast<Fn**>(storage); },
      false,
  };

  template <class Fn, class F>
  void Emplace(F&& f) {
    if constexpr (kFits<Fn>) {
      ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
      ops_ = &kInlineOps<Fn>;
    } else {
      *reinterpret_cast<Fn**>(buffer_) = new Fn(std::forward<F>(f));
      ops_ = &kHeapOps<Fn>;
    }
  }

  void MoveFrom(SmallFunction& o) noexcept {
    if (o.ops_ == nullptr) return;
    o.ops_->move(buffer_, o.buffer_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  void* Target() const { return ops_->target(const_cast<unsigned char*>(buffer_)); }

  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) unsigned char buffer_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
};

}  // namespace host
