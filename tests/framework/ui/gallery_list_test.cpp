// The gallery's list corner as content builds it: 10,000 rows of two templates in a masked list;
// a drag and the jump buttons move it, and its rows show their own numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/test_world.h"
#include "framework/ui/recycle_list_view.h"
#include "framework/ui/ui_types.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/render/render_types.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"
#include "lists_row_source.h"

namespace {

TEST(GalleryList, TenThousandRowsOfTwoTemplatesScrollAndJump) {
  host::RegisterRenderTypes();
  host::RegisterUiTypes();
  gallery::RegisterGalleryComponents();
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;
  host::test::TestWorld w;
  w.world.screen().SetSize(720, 1280);  // the canvas's reference size: canvas units are pixels
  input.SetSource(&script);
  w.world.AddSystem(&input);
  w.world.SetService<host::Input>(&input);
  w.world.SetService<host::ContentSource>(&content);
  ui.Install(w.world);
  host::ContentLoader loader(w.world, content);
  auto scene = loader.LoadScene("scenes/gallery.scene.json");
  ASSERT_TRUE(scene) << scene.error().message;
  host::GameObject* listGo = w.world.Find("List Corner/List");
  ASSERT_NE(listGo, nullptr);
  auto* list = listGo->GetComponent<Orvane::RecycleListView>();
  auto* source = listGo->GetComponent<gallery::ListsRowSource>();
  ASSERT_TRUE(list && source);
  w.Frames(2);
  EXPECT_EQ(list->ItemCount(), 10000);

  // Every view shows its own row's number, with the badge template on every fifth row.
  auto check = [&] {
    std::set<float> heights;
    int shown = 0;
    for (std::size_t i = 0; i < list->Items().size(); ++i) {
      const auto& item = list->Items()[i];
      if (!item.rectTf) continue;
      ++shown;
      const auto* label = item.rectTf->gameObject().GetComponentInChildren<host::Text>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text, "Item " + std::to_string(i + 1));
      EXPECT_FLOAT_EQ(item.height, (i + 1) % 5 == 0 ? 56.0f : 40.0f) << "row " << i + 1;
      heights.insert(item.height);
    }
    EXPECT_GE(shown, 8);
    EXPECT_EQ(heights.size(), 2u);
  };
  check();
  const int created = list->CreatedViewCount();

  // A drag up the list (screen pixels, the list's viewport spans y 64..484) moves the rows up.
  script.Drag(input.frameCount(), {180, 120}, {180, 420}, 6);
  w.Frames(8);
  EXPECT_GT(list->Position(), 250.0f);
  check();
  w.Frames(120);  // coasting over

  source->JumpMiddle();
  w.Frames(3);
  EXPECT_FLOAT_EQ(list->Items()[4999].rectTf->anchoredPosition().y, 0.0f) << "Item 5000 at the top";
  check();
  source->JumpEnd();
  w.Frames(3);
  EXPECT_TRUE(list->Items()[9999].rectTf);
  check();
  // A jump lands among rows not measured yet (1 unit each until they show), a few of which take
  // views in the band above for a frame; the views stay within what 500 units (the viewport and
  // its two bands of 40) can show of rows of 41, plus those.
  EXPECT_GE(list->CreatedViewCount(), created);
  EXPECT_LE(list->CreatedViewCount(), 500 / 41 + 2 + 4);
  ui.Uninstall();
  w.world.SetService<host::Input>(nullptr);
}

}  // namespace
