#pragma once
// Event<Args...>: a list of callbacks raised in subscription order.
//
// - Raising with no subscribers does nothing.
// - Subscribing during a raise is safe; the new callback is first called by the next raise.
// - Unsubscribing during a raise is safe; a removed callback that has not been reached yet is
//   not called.
// - Unsubscribe removes the LAST matching subscription: by token, or by the identity of
//   (object, member function) for subscriptions made with Subscribe(obj, &Class::Method).
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <deque>

namespace host {

// Identifies one subscription; 0 is "none".
using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Subscribes a free callable. Only its token can unsubscribe it.
  EventToken Subscribe(Callback cb) {
    Entry e;
    e.token = ++lastToken_;
    e.cb = std::move(cb);
    entries_.push_back(std::move(e));
    return lastToken_;
  }

  // Subscribes obj->method; Unsubscribe(obj, method) removes it again.
  template <class C, class M>
  EventToken Subscribe(C* obj, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    Entry e;
    e.token = ++lastToken_;
    e.cb = [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
    e.identity = MakeIdentity(obj, method);
    entries_.push_back(std::move(e));
    return lastToken_;
  }

  // Removes the last subscription with this token. False when there is none.
  bool Unsubscribe(EventToken token) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->alive && it->token == token) return Remove(*it);
    }
    return false;
  }

  // Removes the last subscription of obj->method. False when there is none.
  template <class C, class M>
  bool Unsubscribe(C* obj, M method) {
    const Identity id = MakeIdentity(obj, method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->alive && it->identity.Matches(id)) return Remove(*it);
    }
    return false;
  }

  // Calls every subscriber, in subscription order.
  // A callback that throws stops the rest of this raise; the event stays usable.
  void Raise(Args... args) {
    RaiseScope scope(*this);
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!entries_[i].alive) continue;
      // A deque keeps this entry in place while the callback subscribes others.
      entries_[i].cb(args...);
    }
  }

  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  // Number of live subscriptions.
  std::size_t Count() const { return entries_.size() - dead_; }
  void Clear() {
    if (raising_ > 0) {
      for (auto& e : entries_) Remove(e);
    } else {
      entries_.clear();
      dead_ = 0;
    }
  }

 private:
  struct Identity {
    const void* obj = nullptr;
    std::type_index methodType = typeid(void);
    unsigned char method[2 * sizeof(void*)] = {};
    bool Matches(const Identity& o) const {
      return obj != nullptr && obj == o.obj && methodType == o.methodType &&
             std::memcmp(method, o.method, sizeof(method)) == 0;
    }
  };
  // Counts nested raises; the last one to leave (normally or by an exception) drops removed entries.
  struct RaiseScope {
    Event& e;
    explicit RaiseScope(Event& ev) : e(ev) { ++e.raising_; }
    ~RaiseScope() {
      if (--e.raising_ == 0 && e.dead_ > 0) e.Compact();
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
  };
  struct Entry {
    EventToken token = 0;
    Callback cb;
    Identity identity;
    bool alive = true;
  };

  template <class C, class M>
  static Identity MakeIdentity(C* obj, M method) {
    static_assert(sizeof(M) <= sizeof(Identity::method));
    Identity id;
    id.obj = static_cast<const void*>(obj);
    id.methodType = typeid(M);
    std::memcpy(id.method, &method, sizeof(M));
    return id;
  }

  bool Remove(Entry& e) {
    if (!e.alive) return false;
    e.alive = false;
    ++dead_;
    if (raising_ == 0) Compact();
    return true;
  }
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    dead_ = 0;
  }

  std::deque<Entry> entries_;
  EventToken lastToken_ = 0;
  std::size_t dead_ = 0;
  int raising_ = 0;
};

}  // namespace host
