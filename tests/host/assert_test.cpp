// HOST_ASSERT: a failed check logs its stable code and traps in Debug builds (dev, asan), or logs
// and yields false elsewhere; Ref member access on none is such a check.
#include "host/core/assert.h"

#include <gtest/gtest.h>

#include "common/test_world.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/game_object.h"

namespace {

// Checks what HOST_ASSERT does when its condition holds and when it fails, both directly and
// through the code that relies on it. HOST_ASSERT_TRAP picks the set of failure tests: death tests
// match the trap's output by pattern, while the other branch captures the log in-process and
// inspects the returned false. Tests outside that switch must pass in both kinds of build.
class AssertTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary afresh for a death test, so the child does not
  // inherit a half-copied set of threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  host::test::TestWorld w_;
};

// The side effect reveals whether the macro evaluated its message arguments.
int Counted(int& calls) {
  ++calls;
  return calls;
}

TEST_F(AssertTest, AHoldingCheckIsTrueLogsNothingAndFormatsNothing) {
  host::test::LogCapture log;
  int calls = 0;
  EXPECT_TRUE(HOST_ASSERT(1 + 1 == 2, "test.fine", "never formatted {}", Counted(calls)));
  EXPECT_EQ(calls, 0) << "message arguments are evaluated only on failure";
  EXPECT_TRUE(log.lines().empty());
}

#if HOST_ASSERT_TRAP
TEST_F(AssertTest, AFailedCheckTrapsWithItsCodeMessageAndPlace) {
  EXPECT_DEATH(HOST_ASSERT(2 < 1, "test.broken", "value {} of {}", 7, 3),
               R"(\[E\] test\.broken: value 7 of 3 \(.*assert_test\.cpp:[0-9]+\))");
}

TEST_F(AssertTest, MemberAccessOnAnEmptyOrDestroyedRefTraps) {
  host::Ref<host::GameObject> empty;
  EXPECT_DEATH((void)empty->name(), "core.dead_ref: .*Ref<host::GameObject>.*destroyed");
  EXPECT_DEATH((void)(*empty).name(), "core.dead_ref");

  host::GameObject* go = w_.Make("Gone");
  host::Ref<host::GameObject> dead(go);
  EXPECT_EQ(dead->name(), "Gone");
  // From here go dangles; the test may only go through dead, which has to notice the destruction
  // itself.
  w_.world.DestroyImmediate(go);
  EXPECT_DEATH((void)dead->name(), "core.dead_ref");
}

struct MisdescribedType : host::Component {
  int n = 0;
  static void Describe(host::TypeBuilder<MisdescribedType>& t) {
    // Order sits between Field and Required, so Required no longer directly follows the field it
    // would apply to.
    t.Field("n", &MisdescribedType::n).Order(3).Required();
  }
};

TEST_F(AssertTest, RequiredWithoutAFieldJustBeforeTraps) {
  EXPECT_DEATH(host::Types().Register<MisdescribedType>("MisdescribedType"), "types.required_without_field");
}
#else
TEST_F(AssertTest, AFailedCheckLogsOneErrorLineAndYieldsFalse) {
  host::test::LogCapture log;
  EXPECT_FALSE(HOST_ASSERT(2 < 1, "test.broken", "value {}", 7));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, host::LogLevel::Error);
  // rfind with position 0 is a prefix test; the text after the bracket varies with the build.
  EXPECT_EQ(log.lines()[0].text.rfind("test.broken: value 7 (", 0), 0u) << log.lines()[0].text;
}
#endif

TEST_F(AssertTest, ReadingARefThatIsNoneStaysSilent) {
  host::test::LogCapture log;
  host::GameObject* go = w_.Make("Gone");
  host::Ref<host::GameObject> dead(go);
  w_.world.DestroyImmediate(go);
  // Covers both ways to be none: never set, and set to an object since destroyed.
  for (const host::Ref<host::GameObject>& r : {host::Ref<host::GameObject>(), dead}) {
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_FALSE(r);
    EXPECT_EQ(static_cast<host::GameObject*>(r), nullptr);
    EXPECT_TRUE(r == nullptr);
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
