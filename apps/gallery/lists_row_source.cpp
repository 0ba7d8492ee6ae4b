#include "lists_row_source.h"

#include <fmt/format.h>

#include <iterator>
#include <memory>
#include <vector>

#include "host/core/log.h"
#include "host/ui/image.h"

namespace gallery {

void ListsRowSource::Describe(host::TypeBuilder<ListsRowSource>& t) {
  t.Field("list", &ListsRowSource::list).Required();
  t.Field("rowPrefab", &ListsRowSource::rowPrefab).Required();
  t.Field("iconRowPrefab", &ListsRowSource::iconRowPrefab);
  t.Field("status", &ListsRowSource::status);
  t.Field("count", &ListsRowSource::count).Range(0, 100000);
  t.Field("iconEvery", &ListsRowSource::iconEvery).Range(0, 100000);
  t.Field("evenColor", &ListsRowSource::evenColor);
  t.Field("oddColor", &ListsRowSource::oddColor);
  t.Call("JumpTop", &ListsRowSource::JumpTop);
  t.Call("JumpMiddle", &ListsRowSource::JumpMiddle);
  t.Call("JumpEnd", &ListsRowSource::JumpEnd);
}

void ListsRowSource::Start() {
  if (!list) return;
  list->Init(this);
  std::vector<Orvane::RecycleListView::Data> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) rows.push_back(std::make_shared<const Row>(Row{i}));
  list->AppendData(rows);
}

void ListsRowSource::Update() {
  if (!list) return;
  // The list counts a row whose bottom touches the viewport's top as in view; name the first one
  // that shows.
  int first = list->LastFirstItemInVP();
  const auto& items = list->Items();
  while (first + 1 < list->ItemCount() &&
         items[static_cast<std::size_t>(first)].localPos + items[static_cast<std::size_t>(first)].Height() <=
             list->Position()) {
    ++first;
  }
  if (status && first != shownFirst_) {
    shownFirst_ = first;
    status->text = fmt::format("first in view: Item {} of {}", first + 1, list->ItemCount());
  }
  // One line each time the list comes to rest somewhere new (the window test reads them).
  // The list starts in its dragging state, so rest is read from the motion alone.
  const bool resting = !list->IsAutoScrolling() && list->EndDragVelocity() == 0.0f;
  if (resting && first != restFirst_ && first < list->ItemCount() &&
      list->Items()[static_cast<std::size_t>(first)].rectTf) {
    restFirst_ = first;
    host::Log::Info("gallery.lists: at rest, first in view Item {}", first + 1);
  }
}

void ListsRowSource::JumpTop() {
  if (list && list->ItemCount() > 0) list->SetPositionToIndex(0);
}

void ListsRowSource::JumpMiddle() {
  if (list && list->ItemCount() > 0) list->SetPositionToIndex(list->ItemCount() / 2 - 1);
}

void ListsRowSource::JumpEnd() {
  // Past the end: the list stops with the last row at the bottom.
  if (list && list->ItemCount() > 0) list->SetPositionToIndex(list->ItemCount() - 1);
}

host::GameObject* ListsRowSource::GetPrefab(const Orvane::RecycleListView::Data& data) {
  const int number = static_cast<const Row*>(data.get())->number;
  if (HasIcon(number) && iconRowPrefab) return iconRowPrefab.Get();
  return rowPrefab.Get();
}

void ListsRowSource::UpdateView(const Orvane::RecycleListView::Data& data, host::GameObject& holder) {
  const int number = static_cast<const Row*>(data.get())->number;
  scratch_ = fmt::format("Item {}", number);
  if (auto* label = holder.GetComponentInChildren<host::Text>()) label->text = scratch_;
  if (auto* back = holder.GetComponent<host::Image>()) back->color = number % 2 == 0 ? evenColor : oddColor;
  if (HasIcon(number)) {
    // The badge walks through a small palette with the row number.
    static constexpr host::Color kBadges[] = {{0.93f, 0.42f, 0.35f}, {0.96f, 0.70f, 0.25f}, {0.45f, 0.75f, 0.35f},
                                              {0.30f, 0.65f, 0.85f}, {0.55f, 0.45f, 0.85f}, {0.85f, 0.40f, 0.70f}};
    const host::Color badge = kBadges[static_cast<std::size_t>(number / iconEvery) % std::size(kBadges)];
    for (host::Image* img : holder.GetComponentsInChildren<host::Image>()) {
      if (&img->gameObject() != &holder) img->color = badge;
    }
  }
}

}  // namespace gallery
