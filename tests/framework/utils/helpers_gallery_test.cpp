// The gallery's pool corner as the gallery scene sets it up: after the pool's first fill the scene
// neither creates nor destroys objects, while balls keep flying out of the pool and back.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/test_world.h"
#include "gallery_components.h"
#include "helpers_pool_fountain.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"

namespace {

// Balls of the fountain that are in the scene and showing (the pool's idle ones are inactive).
std::size_t VisibleBalls(const gallery::PoolFountain& fountain) {
  std::size_t n = 0;
  for (const host::Transform* child : fountain.transform().children()) {
    const host::GameObject& go = child->gameObject();
    if (go.name().starts_with("Ball") && go.activeSelf() && &go != fountain.ball.Get()) ++n;
  }
  return n;
}

TEST(HelpersGallery, PoolCornerStopsCreatingObjectsAfterItsFirstFill) {
  gallery::RegisterGallerySceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, content};
  auto scene = loader.LoadScene(gallery::kScenePath);
  ASSERT_TRUE(scene) << scene.error().message;
  auto* fountain = w.world.FindObjectOfType<gallery::PoolFountain>();
  ASSERT_NE(fountain, nullptr);

  // The first pulse takes more balls than one refill makes: two refills, then never again.
  w.Seconds(3.0);
  const std::size_t made = fountain->madeCount();
  EXPECT_EQ(made, 20u);
  const std::size_t objects = w.world.objectCount();
  std::size_t mostLive = 0;
  std::size_t mostPooled = 0;
  for (int i = 0; i < 7 * 64; ++i) {  // to 10 s
    w.Frames(1);
    ASSERT_EQ(w.world.objectCount(), objects) << "frame " << i;
    ASSERT_EQ(fountain->liveCount() + fountain->pooledCount(), made);
    ASSERT_EQ(VisibleBalls(*fountain), fountain->liveCount());
    mostLive = std::max(mostLive, fountain->liveCount());
    mostPooled = std::max(mostPooled, fountain->pooledCount());
  }
  EXPECT_EQ(fountain->madeCount(), made);
  // Both ways: the balls fill the air and all come back between pulses.
  EXPECT_GE(mostLive, 15u);
  EXPECT_EQ(mostPooled, made);
}

}  // namespace
