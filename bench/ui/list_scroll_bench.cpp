// The recycling list over 10,000 rows of two templates (a text row and a taller row with an icon)
// in a 430-unit viewport with 40-unit recycle bands, one frame each: the world's step (its user
// interface lays out and dispatches) plus the overlay's draw list, as the window builds it.
//
//   BM_ListFrame/N/0      N rows at rest (N = 20: the same views without the long list)
//   BM_ListFrame/N/8      a slow drag: 8 units a frame, a view or two changes hands now and then
//   BM_ListFrame/N/600    fast scrolling: 600 units a frame, every view changes hands every frame
//   counters: views    item views attached (the viewport shows 10 to 11)
//             created  views cloned during the timed frames (0: scrolling reuses them)
//             objects  scene objects in the world
//
//   ui_bench --benchmark_min_time=0.05
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/recycle_list_view.h"
#include "framework/ui/ui_types.h"
#include "host/content/content_source.h"
#include "host/render/overlay.h"
#include "host/scene/world.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace {

using Orvane::RecycleListView;

struct Row {
  int index;
};

class Rows : public RecycleListView::IHandler {
 public:
  host::GameObject* plain = nullptr;
  host::GameObject* tall = nullptr;
  std::string scratch;
  host::GameObject* GetPrefab(const RecycleListView::Data& d) override {
    return static_cast<const Row*>(d.get())->index % 5 == 0 ? tall : plain;
  }
  void UpdateView(const RecycleListView::Data& d, host::GameObject& holder) override {
    scratch = fmt::format("Item {}", static_cast<const Row*>(d.get())->index);
    if (auto* t = holder.GetComponentInChildren<host::Text>()) t->text = scratch;
  }
};

struct Scene {
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::UiSystem ui;
  Rows rows;
  host::World world;
  RecycleListView* list = nullptr;

  host::GameObject* RowTemplate(const char* name, float height, bool icon) {
    host::GameObject* t = world.CreateTemplate(name);
    auto* rt = t->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, height});
    t->AddComponent<host::Image>();
    host::GameObject* label = world.CreateObject("Label", &t->transform());
    auto* lrt = label->AddComponent<host::RectTransform>();
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({-20, 0});
    auto* text = label->AddComponent<host::Text>();
    text->fontSize = 24;
    if (icon) {
      host::GameObject* i = world.CreateObject("Icon", &t->transform());
      auto* irt = i->AddComponent<host::RectTransform>();
      irt->SetAnchors({1, 0.5f}, {1, 0.5f});
      irt->SetSizeDelta({32, 32});
      i->AddComponent<host::Image>();
    }
    return t;
  }

  explicit Scene(int count) {
    world.screen().SetSize(720, 1280);
    world.SetService<host::ContentSource>(&content);
    ui.Install(world);
    host::GameObject* c = world.CreateObject("Canvas");
    c->AddComponent<host::RectTransform>();
    c->AddComponent<host::Canvas>();
    host::GameObject* l = world.CreateObject("List", &c->transform());
    auto* rt = l->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({360, 430});
    rt->SetAnchoredPosition({0, 60});
    l->AddComponent<host::Image>()->color.a = 1.0f / 255.0f;
    list = l->AddComponent<RecycleListView>();
    list->topRecycleDelayOffset = 40;
    list->botRecycleDelayOffset = 40;
    rows.plain = RowTemplate("Plain", 40, false);
    rows.tall = RowTemplate("Tall", 56, true);
    list->Init(&rows);
    std::vector<RecycleListView::Data> data;
    data.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) data.push_back(std::make_shared<const Row>(Row{i}));
    list->AppendData(data);
  }
};

void BM_ListFrame(benchmark::State& state) {
  host::RegisterUiTypes();
  Orvane::RegisterUiTypes();
  const auto count = static_cast<int>(state.range(0));
  Scene s(count);
  const auto step = static_cast<float>(state.range(1));
  host::OverlayDrawList draw;
  // Warm up: every part of the list once (measures every row and fills the pools), then the start.
  for (float p = 0; p < 500000.0f && s.list->LastFirstItemInVP() < count - 10; p += 200) {
    s.list->SetPosition(p);
    s.world.Step(1.0 / 60.0);
  }
  s.list->SetPosition(0);
  s.world.Step(1.0 / 60.0);
  const int created = s.list->CreatedViewCount();
  float direction = 1.0f;
  for (auto _ : state) {
    if (step > 0) {
      // Turns before the end (about 442,000 units down), where the position would be held.
      if (s.list->Position() > 400000.0f) direction = -1.0f;
      if (s.list->Position() <= 0.0f) direction = 1.0f;
      s.list->SetPosition(s.list->Position() + direction * step);
    }
    s.world.Step(1.0 / 60.0);
    draw.vertices.clear();
    draw.indices.clear();
    draw.commands.clear();
    s.ui.BuildOverlay(draw);
    benchmark::DoNotOptimize(draw.vertices.data());
  }
  state.counters["views"] = static_cast<double>(s.list->GetAllView().size());
  state.counters["created"] = static_cast<double>(s.list->CreatedViewCount() - created);
  state.counters["objects"] = static_cast<double>(s.world.objectCount());
  s.ui.Uninstall();
}
BENCHMARK(BM_ListFrame)
    ->Args({10000, 0})
    ->Args({10000, 8})
    ->Args({10000, 600})
    ->Args({20, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
