#include "host/services/ad_placeholder_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/services/advertising.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "host/ui/ui_system.h"

namespace host {

namespace {

// When both anchors are the same point, sizeDelta is the size itself; when they are apart it is
// added to the span between them, so {0, 0} to {1, 1} with a zero size fills the parent.
RectTransform* AddRect(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                       Vector2 anchoredPosition) {
  auto* rt = go.AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(anchoredPosition);
  return rt;
}

Text* AddLabel(World& world, GameObject& parent, const char* name, std::string words, float fontSize, Vector2 anchorMin,
               Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta) {
  GameObject* go = world.CreateObject(name, &parent.transform());
  AddRect(*go, anchorMin, anchorMax, {0.5f, 0.5f}, sizeDelta, anchoredPosition);
  auto* t = go->AddComponent<Text>();
  t->text = std::move(words);
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color::White();
  t->raycastTarget = false;  // presses go to the panel or the button under it
  return t;
}

}  // namespace

AdPlaceholderPanel::AdPlaceholderPanel(World& world, Advertising& advertising)
    : world_(world), advertising_(advertising) {}

AdPlaceholderPanel::~AdPlaceholderPanel() = default;

void AdPlaceholderPanel::DestroyObjects() {
  // A root that is gone or already being destroyed is left alone, so a second call does no harm;
  // clearing the handle lets a later Refresh build anew.
  if (GameObject* root = root_.Get(); root != nullptr && !world_.IsDestroying(*root)) world_.Destroy(root);
  root_.Reset();
}

void AdPlaceholderPanel::Build() {
  // Without a UI system root_ stays empty, so Refresh gives up and tries again on its next call
  // that wants an ad.
  if (world_.GetService<UiSystem>() == nullptr) return;
  GameObject* root = world_.CreateObject("AdPlaceholder");
  world_.DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->referenceResolution = {720.0f, 1280.0f};
  canvas->matchWidthOrHeight = 0.5f;
  root_ = root;
  shownSeconds_ = -1;  // the new countdown text starts empty: write it on this Refresh

  // The full-screen panel: a raycast target over everything, so the game behind takes no press.
  GameObject* panel = world_.CreateObject("Panel", &root->transform());
  AddRect(*panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* back = panel->AddComponent<Image>();
  back->color = Color{0.08f, 0.09f, 0.16f, 0.97f};
  auto* tap = panel->AddComponent<Button>();
  tap->normalColor = Color::White();
  // Same tint as when released, so a press does not make the whole screen flash.
  tap->pressedColor = Color::White();
  // The listeners hold the advertising module, which lives as long as the runtime that owns this
  // panel, so a press in the frame the panel is dropped still lands safely.
  Advertising* ads = &advertising_;
  tap->onClick.Subscribe([ads] { ads->Click(); });
  panel_ = panel;

  title_ = AddLabel(world_, *panel, "Title", "Advertisement\n(placeholder)", 56.0f, {0.5f, 0.5f}, {0.5f, 0.5f},
                    {0, 120}, {640, 180});
  countdown_ = AddLabel(world_, *panel, "Countdown", "", 96.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {400, 140});

  GameObject* close = world_.CreateObject("Close", &panel->transform());
  // Anchor and pivot are both the top right corner, so the button's own corner sits 24 units in
  // from the two edges.
  AddRect(*close, {1, 1}, {1, 1}, {1, 1}, {180, 90}, {-24, -24});
  auto* closeBack = close->AddComponent<Image>();
  closeBack->color = Color{0.85f, 0.2f, 0.2f, 1.0f};
  auto* closeButton = close->AddComponent<Button>();
  closeButton->onClick.Subscribe([ads] { ads->CloseEarly(); });
  close_ = closeButton;
  AddLabel(world_, *close, "Label", "Close", 40.0f, {0, 0}, {1, 1}, {0, 0}, {0, 0});

  // The banner strip along the bottom edge.
  GameObject* banner = world_.CreateObject("Banner", &root->transform());
  // The anchors span the bottom edge, so the width follows the screen and 100 is the height. The
  // strip hangs under the root, not the panel, so it can show while the panel is hidden.
  AddRect(*banner, {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0});
  auto* bannerBack = banner->AddComponent<Image>();
  bannerBack->color = Color{0.25f, 0.27f, 0.33f, 0.95f};
  AddLabel(world_, *banner, "Label", "Banner ad (placeholder)", 36.0f, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  banner_ = banner;

  // Both start hidden; Refresh then switches on whichever is wanted.
  panel->SetActive(false);
  banner->SetActive(false);
}

void AdPlaceholderPanel::Refresh() {
  const bool wantPanel = advertising_.IsShowing();
  const bool wantBanner = advertising_.IsBannerShown();
  if (!root_ && (wantPanel || wantBanner)) Build();
  if (!root_) return;
  if (GameObject* p = panel_.Get(); p != nullptr && p->activeSelf() != wantPanel) p->SetActive(wantPanel);
  if (GameObject* b = banner_.Get(); b != nullptr && b->activeSelf() != wantBanner) b->SetActive(wantBanner);
  if (wantPanel) {
    // Durations set in code are unbounded; a day keeps the conversion to int defined.
    const int seconds = static_cast<int>(std::ceil(std::min(advertising_.SecondsLeft(), 86400.0f)));
    // Refresh may run many times within one second; the text is written only when the number
    // changes.
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      if (Text* t = countdown_.Get()) t->text = fmt::format("{}", seconds);
    }
    if (Text* t = title_.Get()) {
      t->text =
          advertising_.IsShowing(AdFormat::Rewarded) ? "Rewarded ad\n(placeholder)" : "Advertisement\n(placeholder)";
    }
  } else {
    // Forgets the last number, so the next ad writes its countdown even if it starts at the same
    // value.
    shownSeconds_ = -1;
  }
}

bool AdPlaceholderPanel::panelShown() const {
  const GameObject* p = panel_.Get();
  return p != nullptr && p->activeInHierarchy();
}

bool AdPlaceholderPanel::bannerShown() const {
  const GameObject* b = banner_.Get();
  return b != nullptr && b->activeInHierarchy();
}

// Null until Build has made the button, so callers must check.
Button* AdPlaceholderPanel::closeButton() const { return close_.Get(); }

Text* AdPlaceholderPanel::countdownText() const { return countdown_.Get(); }

}  // namespace host
