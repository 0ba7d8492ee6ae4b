#pragma once
// ListsRowSource: feeds the gallery's recycling list: `count` rows "Item N" (from 1), every
// `iconEvery`-th a taller row with a coloured badge (the second template), the plain rows in two
// alternating colours. Shows which rows are in view on `status`, and jumps to the top, the middle
// and the end for the corner's buttons.
#include <string>

#include "framework/ui/recycle_list_view.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/scene/component.h"
#include "host/ui/text.h"

namespace gallery {

class ListsRowSource : public host::Component, public Orvane::RecycleListView::IHandler {
 public:
  host::Ref<Orvane::RecycleListView> list;
  host::Ref<host::GameObject> rowPrefab;
  host::Ref<host::GameObject> iconRowPrefab;
  host::Ref<host::Text> status;  // optional
  int count = 10000;             // 0..100,000
  int iconEvery = 5;             // every n-th row has the badge; 0: none
  host::Color evenColor{0.98f, 0.97f, 0.94f, 1.0f};
  host::Color oddColor{0.90f, 0.94f, 0.98f, 1.0f};

  void Start() override;
  void Update() override;
  void JumpTop();
  void JumpMiddle();
  void JumpEnd();

  host::GameObject* GetPrefab(const Orvane::RecycleListView::Data& data) override;
  void UpdateView(const Orvane::RecycleListView::Data& data, host::GameObject& holder) override;

  static void Describe(host::TypeBuilder<ListsRowSource>& t);

 private:
  struct Row {
    int number;  // from 1
  };
  bool HasIcon(int number) const { return iconEvery > 0 && number % iconEvery == 0; }
  int shownFirst_ = -1;
  int restFirst_ = -1;
  std::string scratch_;
};

}  // namespace gallery
