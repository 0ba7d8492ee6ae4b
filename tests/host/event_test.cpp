#include "host/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace host
