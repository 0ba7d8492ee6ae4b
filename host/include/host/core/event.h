#pragma once
// Event<Args...>: a list of callbacks raised in subscription order.
//
// - Raising with no subscribers does nothing.
// - Subscribing during a raise is safe; the new callback is first called by the next raise.
// - Unsubscribing during a raise is safe; a removed callback that has not been reached yet is
//   not called.
// - Unsubscribe removes the LAST matching subscription: by token, or by the identity of
//   (object, member function) for subscriptions made with Subscribe(obj, &Class::Method).
// - A callback that throws stops the rest of that raise; the event stays usable.
// - Subscriptions end with their subscriber: Subscribe(obj, &Class::Method) with an obj that is a
//   host::Object, and Subscribe(owner, callable), watch the object's life token. Once the object
//   is freed its callbacks are never called again, even later in the raise that freed it, and
//   they are no longer counted; the entry is dropped at the end of the raise that meets it.
//   Other subscribers are held by raw pointer, as before: they must unsubscribe themselves.
// - "Freed" is what a Ref<T> watches: DestroyImmediate frees at once; World::Destroy frees at the
//   end of the frame, and until then the object still hears its events, as it still runs its
//   Update (its OnDestroy is the place to unsubscribe when that matters). Every object of a
//   destroyed subtree is freed after all their OnDestroy steps, so an event raised from one of
//   those steps still reaches the others.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "host/core/object.h"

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
    e.cb = std::move(cb);
    return Add(std::move(e));
  }

  // Subscribes a free callable that ends with `owner` (a lambda capturing a component): it is
  // never called once owner is freed. Only its token can unsubscribe it.
  EventToken Subscribe(const Object& owner, Callback cb) {
    Entry e;
    e.cb = std::move(cb);
    e.owner = owner.LifeToken();
    e.owned = true;
    return Add(std::move(e));
  }

  // Subscribes obj->method; Unsubscribe(obj, method) removes it again. When obj is a host::Object
  // the subscription ends with it.
  template <class C, class M>
  EventToken Subscribe(C* obj, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    Entry e;
    e.cb = [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
    e.identity = MakeIdentity(obj, method);
    if (const Object* o = AsObject(obj)) {
      e.owner = o->LifeToken();
      e.owned = true;
    }
    return Add(std::move(e));
  }

  // Removes the last subscription with this token. False when there is none (a subscription
  // whose owner is gone has already ended).
  bool Unsubscribe(EventToken token) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->Live() && it->token == token) return Remove(*it);
    }
    return false;
  }

  // Removes the last subscription of obj->method. False when there is none. Entries of a freed
  // object are skipped: a new object at the same address is a different subscriber.
  template <class C, class M>
  bool Unsubscribe(C* obj, M method) {
    const Identity id = MakeIdentity(obj, method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->Live() && it->identity.Matches(id)) return Remove(*it);
    }
    return false;
  }

  // Calls every subscriber, in subscription order, skipping (and dropping) those whose owner is
  // gone. A callback that throws stops the rest of this raise; the event stays usable.
  void Raise(Args... args) {
    RaiseScope scope(*this);
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      if (!e.alive) continue;
      // Read before every call: an earlier callback may have freed this owner.
      if (e.owned && e.owner.expired()) {
        Remove(e);
        continue;
      }
      // A deque keeps this entry in place while the callback subscribes others.
      e.cb(args...);
    }
  }

  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  // Number of live subscriptions; those whose owner is gone are not counted.
  std::size_t Count() const {
    std::size_t n = entries_.size() - dead_;
    if (owned_ == 0) return n;
    for (const Entry& e : entries_) {
      if (e.alive && e.owned && e.owner.expired()) --n;
    }
    return n;
  }
  void Clear() {
    if (raising_ > 0) {
      for (auto& e : entries_) Remove(e);
    } else {
      entries_.clear();
      dead_ = 0;
      owned_ = 0;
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
    std::weak_ptr<char> owner;  // the owner's life token when owned
    bool owned = false;
    bool alive = true;  // false once removed; the slot goes at the next compaction
    bool Live() const { return alive && !(owned && owner.expired()); }
  };

  // The Object behind a subscriber pointer: statically when C derives from Object, through the
  // dynamic type for an interface, none otherwise.
  template <class C>
  static const Object* AsObject(C* obj) {
    if constexpr (std::is_base_of_v<Object, C>) {
      return obj;
    } else if constexpr (std::is_polymorphic_v<C>) {
      return dynamic_cast<const Object*>(obj);
    } else {
      return nullptr;
    }
  }

  EventToken Add(Entry e) {
    // Entries of freed owners in an event that is seldom raised are dropped here, every time the
    // list has doubled, so subscribing stays amortised constant time.
    if (raising_ == 0 && owned_ > 0 && entries_.size() >= purgeAt_) {
      for (Entry& old : entries_) {
        if (old.alive && old.owned && old.owner.expired()) {
          old.alive = false;
          ++dead_;
        }
      }
      if (dead_ > 0) Compact();
      purgeAt_ = std::max<std::size_t>(kFirstPurge, 2 * entries_.size());
    }
    e.token = ++lastToken_;
    if (e.owned) ++owned_;
    entries_.push_back(std::move(e));
    return lastToken_;
  }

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
    entries_.EraseIf([](const Entry& e) { return !e.alive; });
    dead_ = 0;
    owned_ = 0;
    for (const Entry& e : entries_) owned_ += e.owned ? 1 : 0;
  }

  static constexpr std::size_t kFirstPurge = 16;

  // Made on the first subscription: most events of a cloned level (one or more per component) are
  // never subscribed, and an empty std::deque already allocates its map and a 512-byte block.
  class Entries {
   public:
    Entries() = default;
    Entries(const Entries& o) : d_(o.d_ ? std::make_unique<std::deque<Entry>>(*o.d_) : nullptr) {}
    Entries& operator=(const Entries& o) {
      if (this != &o) d_ = o.d_ ? std::make_unique<std::deque<Entry>>(*o.d_) : nullptr;
      return *this;
    }
    Entries(Entries&&) noexcept = default;
    Entries& operator=(Entries&&) noexcept = default;
    std::size_t size() const { return d_ ? d_->size() : 0; }
    Entry& operator[](std::size_t i) { return (*d_)[i]; }
    auto begin() { return d_ ? d_->begin() : Empty().begin(); }
    auto end() { return d_ ? d_->end() : Empty().end(); }
    auto begin() const { return d_ ? d_->cbegin() : Empty().cbegin(); }
    auto end() const { return d_ ? d_->cend() : Empty().cend(); }
    auto rbegin() { return d_ ? d_->rbegin() : Empty().rbegin(); }
    auto rend() { return d_ ? d_->rend() : Empty().rend(); }
    void push_back(Entry&& e) {
      if (!d_) d_ = std::make_unique<std::deque<Entry>>();
      d_->push_back(std::move(e));
    }
    void clear() { d_.reset(); }
    template <class P>
    void EraseIf(P p) {
      if (d_) std::erase_if(*d_, p);
    }

   private:
    // One shared empty list, so that iterators of an event without subscribers compare equal.
    static std::deque<Entry>& Empty() {
      static std::deque<Entry> empty;
      return empty;
    }
    std::unique_ptr<std::deque<Entry>> d_;
  };

  Entries entries_;
  EventToken lastToken_ = 0;
  std::size_t dead_ = 0;
  std::size_t owned_ = 0;  // entries with an owner, removed or not
  std::size_t purgeAt_ = kFirstPurge;
  int raising_ = 0;
};

}  // namespace host
