// The recycling list: which items have views, reuse per template, jumps and glides, drags with
// coasting, the wheel, and a long list that scrolls without making or destroying objects.
#include "framework/ui/recycle_list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/ui/ui_types.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace {

using Orvane::RecycleListView;
using Data = RecycleListView::Data;

constexpr float kShort = 40.0f;  // view heights of the two templates
constexpr float kTall = 60.0f;
constexpr float kViewport = 400.0f;
constexpr host::Vector2 kListCorner{100.0f, 100.0f};  // lower left of the list on screen, pixels

struct Row {
  int index;
  mutable bool tall;  // a row can change template
};

// Shows a Row with the tall template when it is tall; remembers what each view shows.
class RowHandler : public RecycleListView::IHandler {
 public:
  host::GameObject* shortPrefab = nullptr;
  host::GameObject* tallPrefab = nullptr;
  std::map<const host::GameObject*, int> shown;  // view -> row index
  int updates = 0;

  host::GameObject* GetPrefab(const Data& data) override {
    return static_cast<const Row*>(data.get())->tall ? tallPrefab : shortPrefab;
  }
  void UpdateView(const Data& data, host::GameObject& holder) override {
    shown[&holder] = static_cast<const Row*>(data.get())->index;
    ++updates;
  }
};

class UiTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterUiTypes();
    Orvane::RegisterUiTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kUiTypes = ::testing::AddGlobalTestEnvironment(new UiTypesEnvironment);

class RecycleList : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  RecycleList() {
    w.world.screen().SetSize(720, 1280);
    input.SetSource(&script);
    w.world.AddSystem(&input);  // samples before the user interface dispatches
    w.world.SetService<host::Input>(&input);
    w.world.SetService<host::ContentSource>(&content);
    ui.Install(w.world);
    host::GameObject* canvasGo = w.Make("Canvas");
    canvasGo->AddComponent<host::RectTransform>();
    canvas = canvasGo->AddComponent<host::Canvas>();
    listGo = w.Make("List", canvasGo);
    auto* rt = listGo->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({200, kViewport});
    rt->SetAnchoredPosition(kListCorner);
    listGo->AddComponent<host::Image>()->color.a = 1.0f / 255.0f;  // the hit area
    list = listGo->AddComponent<RecycleListView>();
    handler.shortPrefab = RowTemplate("Short", kShort);
    handler.tallPrefab = RowTemplate("Tall", kTall);
    list->Init(&handler);
  }
  ~RecycleList() override { w.world.SetService<host::Input>(nullptr); }

  // A row template hanging from the top of the list, full width.
  host::GameObject* RowTemplate(const std::string& name, float height) {
    host::GameObject* t = w.Template(name);
    auto* rt = t->AddComponent<host::RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, height});
    t->AddComponent<host::Image>();
    return t;
  }

  // `count` rows; every `tallEvery`-th (from row 0) tall, none when 0.
  std::vector<Data> Rows(int count, int tallEvery = 0) {
    std::vector<Data> out;
    for (int i = 0; i < count; ++i)
      out.push_back(std::make_shared<const Row>(Row{i, tallEvery > 0 && i % tallEvery == 0}));
    return out;
  }

  // Indices of the items with views, and a check that each view shows its own item.
  std::vector<int> WithViews() {
    std::vector<int> out;
    const auto& items = list->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].rectTf) continue;
      out.push_back(static_cast<int>(i));
      EXPECT_EQ(handler.shown[&items[i].rectTf->gameObject()], static_cast<int>(i)) << "view of item " << i;
      EXPECT_TRUE(items[i].rectTf->gameObject().activeSelf());
    }
    return out;
  }
  static std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
  }
  // The anchored y of the item's view (NaN when it has none).
  float ViewY(int item) {
    const auto& rt = list->Items()[static_cast<std::size_t>(item)].rectTf;
    return rt ? rt->anchoredPosition().y : std::nanf("");
  }
  // Scrolls through every item once, so that all are measured.
  void MeasureAll() {
    for (float p = 0; p < 100000.0f && list->LastFirstItemInVP() < list->ItemCount() - 1; p += 300) {
      list->SetPosition(p);
      Frames(1);
    }
    list->SetPosition(0);
    Frames(1);
  }
  void Frames(int n, double dt = kDt) { w.Frames(n, dt); }

  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;  // outlives the world
  RowHandler handler;
  host::test::TestWorld w;
  host::Canvas* canvas = nullptr;
  host::GameObject* listGo = nullptr;
  RecycleListView* list = nullptr;
};

// Items of 40 (41 with the gap) in a 400 viewport: which have views at a scroll offset, with and
// without recycle bands, and where the views sit.
TEST_F(RecycleList, ItemsInTheViewportAndItsBandsHaveViews) {
  struct Case {
    float top, bot, position;
    int first, last;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 9},        // 10 * 41 = 410 > 400: item 10 starts below the bottom
      {50, 50, 0, 0, 10},     // the band below takes item 10 (top at -410 >= -450)
      {0, 0, 205, 4, 14},     // item 4's bottom touches the top (ends included)
      {50, 50, 205, 3, 15},   // item 3's bottom is 9 above the top, within the band
      {0, 0, 3700, 90, 99},   // the end: the last item's bottom at the viewport's bottom
      {0, 0, 99999, 90, 99},  // past the end: back to the end
  };
  list->AppendData(Rows(100));
  MeasureAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << " bot " << c.bot << " position " << c.position);
    list->topRecycleDelayOffset = c.top;
    list->botRecycleDelayOffset = c.bot;
    list->SetPosition(c.position);
    Frames(2);  // a position past the end is clamped in the first
    EXPECT_EQ(WithViews(), Range(c.first, c.last));
    for (int i = c.first; i <= c.last; ++i) EXPECT_FLOAT_EQ(ViewY(i), list->Position() - 41.0f * i);
  }
  EXPECT_FLOAT_EQ(list->Position(), 3700.0f);
  const int created = list->CreatedViewCount();
  EXPECT_EQ(created, 13) << "as many as were ever in view at once";
  list->SetPosition(-50);  // back to the start: clamped at 0
  Frames(1);
  EXPECT_FLOAT_EQ(list->Position(), 0.0f);
  EXPECT_EQ(WithViews(), Range(0, 9));
  EXPECT_EQ(list->CreatedViewCount(), created);
  EXPECT_EQ(list->GetAllView().size(), 10u);
}

// A position past the end of items not measured yet (1 each until they have had views): back to
// the end those heights give, which is the start, and it stays there as the items are measured.
TEST_F(RecycleList, PositionPastTheEndOfUnmeasuredItemsSettlesAtTheStart) {
  for (int count : {3, 100}) {
    SCOPED_TRACE(count);
    list->ClearData();
    list->AppendData(Rows(count));
    list->SetPosition(100);
    Frames(3);
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);
    EXPECT_EQ(WithViews(), Range(0, std::min(count, 10) - 1));
  }
}

// Jumps put an item at the top; items above it measured only then move the content by their
// change, so the item stays at the top.
TEST_F(RecycleList, JumpsPutTheItemAtTheTop) {
  const std::vector<Data> rows = {std::make_shared<const Row>(Row{0, false}), std::make_shared<const Row>(Row{1, true}),
                                  std::make_shared<const Row>(Row{2, false})};
  list->AppendData(rows);
  Frames(1);
  list->SetPositionTO(rows[2]);
  EXPECT_FLOAT_EQ(list->Position(), 102.0f);  // 41 + 61
  EXPECT_EQ(list->LastFirstItemInVP(), 2);
  list->SetPositionTO(std::make_shared<const Row>(Row{0, false}));  // not in the list: nothing
  EXPECT_FLOAT_EQ(list->Position(), 102.0f);

  list->ClearData();
  list->AppendData(Rows(10000));
  Frames(1);
  list->SetPositionToIndex(5000);  // rows 0..9 measured, the others not yet: 1 each
  EXPECT_FLOAT_EQ(list->Position(), 10 * 41.0f + 4990.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(ViewY(5000), 0.0f);
  EXPECT_EQ(WithViews().back(), 5009);
  host::test::LogCapture log;
  list->SetPositionToIndex(10000);
  list->SetPositionToIndex(-1);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "ui.list_index"), 2u);
  Frames(1);
  EXPECT_FLOAT_EQ(ViewY(5000), 0.0f);
}

// A glide stops with its item in view, also with frames long enough to step over it.
TEST_F(RecycleList, ScrollToGlidesUntilTheItemIsInView) {
  const std::vector<Data> rows = Rows(10000);
  list->AppendData(rows);
  Frames(1);
  for (double dt : {kDt, 1.0 / 3.0}) {  // 1/3 s: the longest frame the world runs
    SCOPED_TRACE(dt);
    list->SetPosition(0);
    Frames(1);
    // Its top at 44 * 41 = 1804: steps of 667 would swing between 1333 and 2000, neither in view.
    list->ScrollTo(rows[44]);
    int frames = 0;
    while (list->IsAutoScrolling() && frames < 200) {
      Frames(1, dt);
      ++frames;
    }
    EXPECT_FALSE(list->IsAutoScrolling());
    Frames(1, dt);
    const std::vector<int> shown = WithViews();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 44), shown.end());
  }
}

// Two templates: every view is a clone of its item's template, also when an item's template
// changes while it has no view.
TEST_F(RecycleList, ViewsAreReusedPerTemplate) {
  const std::vector<Data> rows = Rows(200, 3);
  list->AppendData(rows);
  auto checkTemplates = [&] {
    for (int i : WithViews()) {
      const auto& item = list->Items()[static_cast<std::size_t>(i)];
      const bool tall = static_cast<const Row*>(item.data.get())->tall;
      EXPECT_FLOAT_EQ(item.rectTf->rect().height, tall ? kTall : kShort) << "item " << i;
    }
  };
  for (float p = 0; p < 3000; p += 97) {
    list->SetPosition(p);
    Frames(1);
    checkTemplates();
  }
  // Rows 0 and 1 change template while they show: their views still go back to the pools they
  // came from, so no row gets a view of the other template.
  list->SetPosition(0);
  Frames(1);
  static_cast<const Row*>(rows[0].get())->tall = false;
  static_cast<const Row*>(rows[1].get())->tall = true;
  for (float p : {3000.0f, 1500.0f, 0.0f}) {
    list->SetPosition(p);
    Frames(2);
    checkTemplates();
  }
  EXPECT_FLOAT_EQ(list->Items()[0].height, kShort);
  EXPECT_FLOAT_EQ(list->Items()[1].height, kTall);
}

TEST_F(RecycleList, ClearDataPoolsEveryViewAndTheNextDataReusesThem) {
  list->AppendData(Rows(100));
  list->SetPositionToIndex(50);
  Frames(2);
  const std::vector<host::GameObject*> views = list->GetAllView();
  const int created = list->CreatedViewCount();
  list->ClearData();
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_FLOAT_EQ(list->Position(), 0.0f);
  for (host::GameObject* v : views) EXPECT_FALSE(v->activeSelf());
  list->AppendData(Rows(100));
  Frames(2);
  EXPECT_EQ(list->CreatedViewCount(), created);
  EXPECT_FLOAT_EQ(list->Position(), 0.0f) << "the new first item at the top";
  EXPECT_EQ(WithViews(), Range(0, 9));
}

TEST_F(RecycleList, DataBeforeInitIsRefused) {
  RecycleListView* other = w.Make("Other", listGo)->AddComponent<RecycleListView>();
  host::test::LogCapture log;
  other->AppendData(Rows(3));
  EXPECT_EQ(other->ItemCount(), 0);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "ui.list_no_handler"), 1u);
}

// A release after a last drag step of 20 coasts on by 19, 18, 17 ... per frame at 60 fps, then
// stops; a release after the pointer rested does not coast.
TEST_F(RecycleList, DragMovesTheContentAndCoastsToAStop) {
  list->AppendData(Rows(100));
  const host::Vector2 p = kListCorner + host::Vector2{100, 100};
  script.Press(0, p)
      .Move(1, p + host::Vector2{0, 20})
      .Move(2, p + host::Vector2{0, 40})
      .Release(3, p + host::Vector2{0, 40});
  Frames(4);
  EXPECT_FLOAT_EQ(list->Position(), 59.0f);  // 40 dragged, 19 coasted in the release frame
  std::vector<float> steps;
  float last = list->Position();
  for (int i = 0; i < 25; ++i) {
    Frames(1);
    steps.push_back(list->Position() - last);
    last = list->Position();
  }
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(steps[static_cast<std::size_t>(i)], 18.0f - i, 1e-3f) << i;
  for (std::size_t i = 18; i < steps.size(); ++i) EXPECT_EQ(steps[i], 0.0f) << i;
  EXPECT_NEAR(list->Position(), 230.0f, 1e-3f);

  // Down by 30 over two frames, a rest of 10 frames, then the release: no coasting.
  const std::int64_t f = input.frameCount();
  script.Press(f, p)
      .Move(f + 1, p - host::Vector2{0, 15})
      .Move(f + 2, p - host::Vector2{0, 30})
      .Release(f + 12, p - host::Vector2{0, 30});
  Frames(14);
  EXPECT_NEAR(list->Position(), 200.0f, 1e-3f);
  EXPECT_EQ(list->EndDragVelocity(), 0.0f);
}

// A drag at an angle from vertical: the list takes it within 60 degrees; beyond, with
// emitDragEvents, the outer handler gets it and the list stays.
class DragRecorder : public host::Component,
                     public host::IBeginDragHandler,
                     public host::IDragHandler,
                     public host::IEndDragHandler {
 public:
  std::string log;
  void OnBeginDrag(const host::PointerEventData&) override { log += "begin "; }
  void OnDrag(const host::PointerEventData&) override { log += "drag "; }
  void OnEndDrag(const host::PointerEventData&) override { log += "end"; }
};

TEST_F(RecycleList, DragsAwayFromVerticalGoToTheOuterHandlers) {
  struct Case {
    float degrees;
    bool emit;
    bool scrolls;
    const char* outer;
  };
  const Case cases[] = {
      {50, true, true, ""},
      {70, true, false, "begin drag drag end"},
      {70, false, false, ""},
      {0, true, true, ""},
  };
  list->AppendData(Rows(100));
  auto* outer = w.Make<DragRecorder>("Pager");
  list->beginDragHandler = outer;
  list->dragHandler = outer;
  list->endDragHandler = outer;
  canvas->constantScaleFactor = 2.0f;  // pixels per canvas unit: the list moves by half the pixels
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    list->emitDragEvents = c.emit;
    outer->log.clear();
    list->SetPosition(100);
    Frames(1);
    const float rad = c.degrees * 3.14159265f / 180.0f;
    const host::Vector2 dir{std::sin(rad), -std::cos(rad)};  // downwards: the content moves down
    const host::Vector2 p = host::Vector2{250, 400};
    const std::int64_t f = input.frameCount();
    script.Press(f, p).Move(f + 1, p + dir * 40.0f).Move(f + 2, p + dir * 80.0f).Release(f + 3, p + dir * 80.0f);
    Frames(4);
    if (c.scrolls) {
      EXPECT_LT(list->Position(), 100.0f - 80.0f * std::cos(rad) / 2.0f + 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(list->Position(), 100.0f);
    }
    EXPECT_EQ(outer->log, c.outer);
    Frames(60);  // coasting over
  }
}

// The wheel through the scripted source and the user interface: turned towards the user the
// content moves up by wheelStep per notch; away, down to the start; elsewhere, nothing.
TEST_F(RecycleList, WheelScrollsTheListUnderThePointer) {
  list->AppendData(Rows(100));
  list->wheelStep = 50.0f;
  const host::Vector2 over = kListCorner + host::Vector2{50, 50};
  script.Scroll(1, over, {0, -2}).Scroll(3, over, {0, -0.5f}).Scroll(5, {600, 1000}, {0, -3}).Scroll(7, over, {0, 9});
  Frames(2);
  EXPECT_FLOAT_EQ(list->Position(), 100.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(list->Position(), 125.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(list->Position(), 125.0f) << "the pointer is not over the list";
  Frames(2);
  EXPECT_FLOAT_EQ(list->Position(), 0.0f);
  EXPECT_EQ(WithViews(), Range(0, 9));
}

// 10,000 rows of two templates scrolled from end to end and back: views stay within what the
// viewport and its bands can show, and once the first pages have been shown the list makes and
// destroys no object.
TEST_F(RecycleList, TenThousandItemsScrollWithoutMakingObjects) {
  list->topRecycleDelayOffset = 50;
  list->botRecycleDelayOffset = 50;
  list->AppendData(Rows(10000, 2));
  // An interval of 500 meets at most floor(500 / 41) + 2 items of at least 41.
  const std::size_t bound = static_cast<std::size_t>((kViewport + 100.0f) / (kShort + 1.0f)) + 2;
  for (float p = 0; p <= 2000; p += 150) {
    list->SetPosition(p);
    Frames(1);
  }
  for (float p = 2000; p >= 0; p -= 150) {
    list->SetPosition(p);
    Frames(1);
  }
  const std::size_t objects = w.world.objectCount();
  const int created = list->CreatedViewCount();
  std::size_t most = 0;
  int frames = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 4000; ++i) {
      list->SetPosition(pass == 0 ? list->Position() + 401.0f : list->Position() - 401.0f);
      Frames(1);
      ++frames;
      most = std::max(most, list->GetAllView().size());
      if (pass == 0 && list->LastFirstItemInVP() > 9985) break;
      if (pass == 1 && list->Position() <= 0.0f) break;
    }
  }
  EXPECT_GT(frames, 2 * 1000) << "both ways through 10,000 rows of 41 or 61";
  EXPECT_LE(most, bound);
  EXPECT_EQ(w.world.objectCount(), objects);
  EXPECT_EQ(list->CreatedViewCount(), created);
}

}  // namespace
