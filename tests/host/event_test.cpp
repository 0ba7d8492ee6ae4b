#include "host/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/scene/component.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Calls = std::vector<std::string>;

struct Listener {
  Calls* calls;
  std::string name;
  void OnPing(int v) { calls->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int /*v*/) { calls->push_back(name + ":other"); }
};

TEST(Event, RaisesInSubscriptionOrderWithTheArguments) {
  Calls calls;
  Event<int> e;
  Listener a{&calls, "a"};
  Listener b{&calls, "b"};
  e.Subscribe(&b, &Listener::OnPing);
  e.Subscribe([&](int v) { calls.push_back("free:" + std::to_string(v)); });
  e.Subscribe(&a, &Listener::OnPing);
  e.Raise(7);
  e(8);
  EXPECT_EQ(calls, (Calls{"b:7", "free:7", "a:7", "b:8", "free:8", "a:8"}));
  EXPECT_EQ(e.Count(), 3U);
}

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
  Event<int> e;
  e.Raise(1);
  EXPECT_EQ(e.Count(), 0U);
  Event<> none;
  none.Raise();
  EXPECT_FALSE(none.Unsubscribe(EventToken{1}));
}

TEST(Event, CallbackRemovingALaterOneSkipsItAtOnce) {
  Calls calls;
  Event<> e;
  EventToken later = 0;
  e.Subscribe([&] {
    calls.push_back("first");
    e.Unsubscribe(later);
  });
  e.Subscribe([&] { calls.push_back("second"); });
  later = e.Subscribe([&] { calls.push_back("third"); });
  e.Raise();
  EXPECT_EQ(calls, (Calls{"first", "second"}));
  EXPECT_EQ(e.Count(), 2U);
}

TEST(Event, CallbackRemovingItselfOrAnEarlierOneKeepsTheRest) {
  Calls calls;
  Event<> e;
  EventToken first = 0;
  EventToken self = 0;
  first = e.Subscribe([&] { calls.push_back("first"); });
  self = e.Subscribe([&] {
    calls.push_back("second");
    e.Unsubscribe(self);
    e.Unsubscribe(first);
  });
  e.Subscribe([&] { calls.push_back("third"); });
  e.Raise();
  e.Raise();
  EXPECT_EQ(calls, (Calls{"first", "second", "third", "third"}));
}

TEST(Event, CallbackAddingOneIsFirstCalledByTheNextRaise) {
  Calls calls;
  Event<> e;
  bool added = false;
  e.Subscribe([&] {
    calls.push_back("adder");
    if (!added) {
      added = true;
      // Enough new subscriptions to grow the storage while the raise walks it.
      for (int i = 0; i < 64; ++i) e.Subscribe([&calls, i] { calls.push_back("new" + std::to_string(i)); });
    }
  });
  e.Subscribe([&] { calls.push_back("old"); });
  e.Raise();
  EXPECT_EQ(calls, (Calls{"adder", "old"}));
  calls.clear();
  e.Raise();
  ASSERT_EQ(calls.size(), 66U);
  EXPECT_EQ(calls[0], "adder");
  EXPECT_EQ(calls[1], "old");
  EXPECT_EQ(calls[2], "new0");
  EXPECT_EQ(calls[65], "new63");
}

// A nested raise must not compact the list under the outer one.
TEST(Event, UnsubscribeInsideANestedRaiseIsSafeForTheOuterRaise) {
  Calls calls;
  Event<int> e;
  EventToken b = 0;
  e.Subscribe([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    if (depth == 0) e.Raise(1);
  });
  b = e.Subscribe([&](int depth) {
    calls.push_back("b" + std::to_string(depth));
    e.Unsubscribe(b);
  });
  e.Subscribe([&](int depth) { calls.push_back("c" + std::to_string(depth)); });
  e.Raise(0);
  EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "c1", "c0"}));
  EXPECT_EQ(e.Count(), 2U);
}

TEST(Event, UnsubscribeByObjectAndMethodRemovesTheLastMatch) {
  Calls calls;
  Event<int> e;
  Listener a{&calls, "a"};
  Listener b{&calls, "b"};
  e.Subscribe(&a, &Listener::OnPing);
  e.Subscribe(&b, &Listener::OnPing);
  e.Subscribe(&a, &Listener::OnOther);
  e.Subscribe(&a, &Listener::OnPing);

  // The last a.OnPing goes; the first stays ahead of b.
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnPing));
  e.Raise(1);
  EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:other"}));

  // Same object, other method; and same method, other object: both distinct identities.
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnOther));
  EXPECT_FALSE(e.Unsubscribe(&a, &Listener::OnOther));
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnPing));
  EXPECT_FALSE(e.Unsubscribe(&a, &Listener::OnPing));
  calls.clear();
  e.Raise(2);
  EXPECT_EQ(calls, (Calls{"b:2"}));
}

TEST(Event, UnsubscribeByTokenRemovesExactlyThatSubscription) {
  Calls calls;
  Event<int> e;
  Listener a{&calls, "a"};
  const EventToken t1 = e.Subscribe(&a, &Listener::OnPing);
  const EventToken t2 = e.Subscribe([&](int) { calls.push_back("free"); });
  const EventToken t3 = e.Subscribe(&a, &Listener::OnPing);
  EXPECT_NE(t1, t3);

  EXPECT_TRUE(e.Unsubscribe(t1));
  EXPECT_FALSE(e.Unsubscribe(t1));
  EXPECT_FALSE(e.Unsubscribe(EventToken{0}));
  e.Raise(3);
  EXPECT_EQ(calls, (Calls{"free", "a:3"}));

  // A free callable has no identity: only its token removes it.
  EXPECT_TRUE(e.Unsubscribe(t2));
  EXPECT_TRUE(e.Unsubscribe(t3));
  EXPECT_EQ(e.Count(), 0U);
}

TEST(Event, ClearDuringARaiseStopsTheRest) {
  Calls calls;
  Event<> e;
  e.Subscribe([&] {
    calls.push_back("first");
    e.Clear();
  });
  e.Subscribe([&] { calls.push_back("second"); });
  e.Raise();
  e.Raise();
  EXPECT_EQ(calls, (Calls{"first"}));
  EXPECT_EQ(e.Count(), 0U);
}

TEST(Event, AThrowingCallbackStopsThatRaiseOnlyAndRemovalsStillTakeEffect) {
  Calls calls;
  Event<> e;
  EventToken gone = 0;
  e.Subscribe([&] {
    calls.push_back("first");
    e.Unsubscribe(gone);
    throw std::runtime_error("boom");
  });
  gone = e.Subscribe([&] { calls.push_back("removed"); });
  e.Subscribe([&] { calls.push_back("third"); });
  EXPECT_THROW(e.Raise(), std::runtime_error);
  EXPECT_EQ(calls, (Calls{"first"}));
  EXPECT_EQ(e.Count(), 2U);
  calls.clear();
  e.Clear();
  e.Subscribe([&] { calls.push_back("after"); });
  e.Raise();
  EXPECT_EQ(calls, (Calls{"after"}));
}

// ---- subscriptions that end with their subscriber ----

class IPinged {
 public:
  virtual ~IPinged() = default;
  virtual void Pinged(int v) = 0;
};

// A component that subscribes without ever unsubscribing. It writes its own members on every
// call, so a call reaching a freed one is a use after free under the address sanitizer.
class Forgetful : public Component, public IPinged {
 public:
  Calls* calls = nullptr;
  std::string label;
  int heard = 0;
  void OnPing(int v) {
    ++heard;
    calls->push_back(label + ":" + std::to_string(v));
  }
  void Pinged(int v) override { OnPing(v); }
};

class EventOwners : public ::testing::Test {
 protected:
  Forgetful* Make(const std::string& label) {
    auto* f = w.Make<Forgetful>(label);
    f->calls = &calls;
    f->label = label;
    return f;
  }
  test::TestWorld w;
  Calls calls;
  Event<int> e;
};

TEST_F(EventOwners, AFreedSubscriberIsNeverCalledNorCounted) {
  enum class Form { Method, Interface, OwnedLambda };
  struct Case {
    const char* name;
    Form form;
    bool deferred;  // World::Destroy and the end of the frame, else DestroyImmediate
  };
  for (const Case& c :
       {Case{"method, immediate", Form::Method, false}, Case{"method, deferred", Form::Method, true},
        Case{"interface, deferred", Form::Interface, true}, Case{"owned lambda, immediate", Form::OwnedLambda, false},
        Case{"owned lambda, deferred", Form::OwnedLambda, true}}) {
    SCOPED_TRACE(c.name);
    e.Clear();
    calls.clear();
    Forgetful* first = Make("first");
    Forgetful* gone = Make("gone");
    Forgetful* last = Make("last");
    e.Subscribe(first, &Forgetful::OnPing);
    switch (c.form) {
      case Form::Method:
        e.Subscribe(gone, &Forgetful::OnPing);
        break;
      case Form::Interface:
        e.Subscribe(static_cast<IPinged*>(gone), &IPinged::Pinged);
        break;
      case Form::OwnedLambda:
        e.Subscribe(*gone, [gone](int v) { gone->OnPing(v); });
        break;
    }
    e.Subscribe(last, &Forgetful::OnPing);
    if (c.deferred) {
      w.world.Destroy(&gone->gameObject());
      e.Raise(1);  // pending destruction: still there until the end of the frame
      EXPECT_EQ(calls, (Calls{"first:1", "gone:1", "last:1"}));
      EXPECT_EQ(e.Count(), 3U);
      w.Frames(1);
    } else {
      w.world.DestroyImmediate(&gone->gameObject());
    }
    EXPECT_EQ(e.Count(), 2U);
    calls.clear();
    e.Raise(2);
    e.Raise(3);
    EXPECT_EQ(calls, (Calls{"first:2", "last:2", "first:3", "last:3"}));
    EXPECT_EQ(e.Count(), 2U);
    w.world.DestroyImmediate(&first->gameObject());
    w.world.DestroyImmediate(&last->gameObject());
  }
}

TEST_F(EventOwners, ASubscriberFreedByAnEarlierCallbackIsSkippedLaterInThatRaise) {
  Forgetful* a = Make("a");
  Forgetful* victim = Make("victim");
  Forgetful* c = Make("c");
  e.Subscribe(a, &Forgetful::OnPing);
  Ref<Forgetful> target(victim);
  e.Subscribe([&](int) {
    if (target) w.world.DestroyImmediate(&target->gameObject());
  });
  e.Subscribe(victim, &Forgetful::OnPing);
  e.Subscribe(*victim, [victim](int v) { victim->OnPing(v); });
  e.Subscribe(c, &Forgetful::OnPing);
  e.Raise(1);
  EXPECT_EQ(calls, (Calls{"a:1", "c:1"}));
  EXPECT_EQ(e.Count(), 3U);
  calls.clear();
  e.Raise(2);
  EXPECT_EQ(calls, (Calls{"a:2", "c:2"}));
}

// The inner raise meets the freed entry first; the outer one must still skip it, and only the
// outermost raise compacts the list.
TEST_F(EventOwners, AFreedSubscriberMetByANestedRaiseIsSafeForTheOuterRaise) {
  Forgetful* victim = Make("victim");
  Forgetful* c = Make("c");
  e.Subscribe([&](int depth) {
    calls.push_back("outer" + std::to_string(depth));
    if (depth > 0) return;
    w.world.DestroyImmediate(&victim->gameObject());
    e.Raise(1);
  });
  e.Subscribe(victim, &Forgetful::OnPing);
  e.Subscribe(c, &Forgetful::OnPing);
  e.Raise(0);
  EXPECT_EQ(calls, (Calls{"outer0", "outer1", "c:1", "c:0"}));
  EXPECT_EQ(e.Count(), 2U);
}

TEST_F(EventOwners, UnsubscribingAnOwnedSubscriptionStillWorks) {
  Forgetful* a = Make("a");
  const EventToken lambda = e.Subscribe(*a, [&](int) { calls.push_back("lambda"); });
  e.Subscribe(a, &Forgetful::OnPing);
  e.Subscribe(a, &Forgetful::OnPing);
  EXPECT_TRUE(e.Unsubscribe(a, &Forgetful::OnPing));
  EXPECT_TRUE(e.Unsubscribe(lambda));
  e.Raise(1);
  EXPECT_EQ(calls, (Calls{"a:1"}));
  EXPECT_EQ(a->heard, 1);
  // Once the owner is freed its subscription has ended: there is nothing left to remove.
  const EventToken again = e.Subscribe(*a, [](int) {});
  w.world.DestroyImmediate(&a->gameObject());
  EXPECT_FALSE(e.Unsubscribe(again));
  EXPECT_EQ(e.Count(), 0U);
}

// Plain structs keep the old contract (held by raw pointer); an Object that is not a component
// is watched like one.
TEST(Event, OnlyObjectSubscribersAreWatched) {
  struct Asset : Object {
    int heard = 0;
    void OnPing(int /*v*/) { ++heard; }
  };
  Calls calls;
  Listener plain{&calls, "plain"};
  auto asset = std::make_unique<Asset>();
  Event<int> e;
  e.Subscribe(&plain, &Listener::OnPing);
  e.Subscribe(asset.get(), &Asset::OnPing);
  e.Raise(1);
  EXPECT_EQ(asset->heard, 1);
  asset.reset();
  EXPECT_EQ(e.Count(), 1U);
  e.Raise(2);
  EXPECT_EQ(calls, (Calls{"plain:1", "plain:2"}));
}

// A freed owner's entry (and what its callable holds) is released: by the next raise, or, in an
// event that is never raised, as the list grows.
TEST_F(EventOwners, FreedEntriesAreReleasedByARaiseOrAsTheListGrows) {
  auto held = std::make_shared<int>(0);
  Forgetful* a = Make("a");
  e.Subscribe(*a, [held](int) {});
  w.world.DestroyImmediate(&a->gameObject());
  EXPECT_EQ(held.use_count(), 2);
  e.Raise(1);
  EXPECT_EQ(held.use_count(), 1);

  for (int i = 0; i < 100; ++i) {
    Forgetful* f = Make("f");
    e.Subscribe(*f, [held](int) {});
    w.world.DestroyImmediate(&f->gameObject());
  }
  EXPECT_EQ(e.Count(), 0U);
  EXPECT_LT(held.use_count(), 40);  // most of the 100 were dropped without a raise
  e.Raise(2);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace host
