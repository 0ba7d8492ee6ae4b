#include "game/hud/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/flow/level.h"
#include "game/hud/orientation_layout.h"
#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/ui/ui_tweens.h"

host::Ref<ProgressBar> ProgressBar::instance_;

namespace {

// Percent units by which a fraction may fall short of a whole percent and still count as it: a
// float holds a ratio such as 53/100 a hair below its value (0.52999997), which plain truncation
// would show as 52%. Float rounding stays below 1e-5 percent, while k of n cells lie at least 1/n
// percent below the next whole percent, so zones of up to 10^4 cells read exactly.
constexpr double kPercentSlack = 1e-5;

// The whole percent of a 0..1 fraction, truncated toward zero; 100 only for a complete fraction.
// Out-of-range and NaN fractions read as the nearest end (0 for NaN), never as an
// unrepresentable integer.
int WholePercent(float progress) {
  if (!(progress > 0.0f)) return 0;
  if (progress >= 1.0f) return 100;
  return std::min(99, static_cast<int>(static_cast<double>(progress) * 100.0 + kPercentSlack));
}

}  // namespace

ProgressBar* ProgressBar::Instance() { return instance_.Get(); }

void ProgressBar::Describe(host::TypeBuilder<ProgressBar>& t) {
  t.Field("progressText", &ProgressBar::progressText);
  t.Field("tileIcon", &ProgressBar::tileIcon);
  t.Call("Show", &ProgressBar::Show);
  t.Call("Hide", &ProgressBar::Hide);
}

void ProgressBar::Awake() {
  instance_ = this;
  // Weak self: a raise after this component is gone (another world, a test) reaches nothing.
  host::Ref<ProgressBar> self(this);
  startedToken_ = Level::OnStarted.Subscribe([self] {
    if (ProgressBar* p = self.Get()) p->Show();
  });
  finishedToken_ = Level::OnFinished.Subscribe([self] {
    if (ProgressBar* p = self.Get()) p->Hide();
  });
  slider = GetComponent<host::Slider>();
  rectTransform = GetComponent<host::RectTransform>();
  if (!slider || !rectTransform) {
    host::Log::Warning("hud.progress_bar_widgets: {}: ProgressBar needs a Slider and a RectTransform on its object",
                       gameObject().name());
  }
  if (host::RectTransform* rect = rectTransform.Get()) startPos = rect->anchoredPosition();
}

void ProgressBar::OnDestroy() {
  Level::OnStarted.Unsubscribe(startedToken_);
  Level::OnFinished.Unsubscribe(finishedToken_);
  hideTween_.Kill();
}

void ProgressBar::SetTileIcon(std::shared_ptr<host::Texture> texture) {
  if (host::RawImage* icon = tileIcon.Get()) icon->texture = std::move(texture);
}

void ProgressBar::SetProgress(float progress) {
  if (host::Slider* s = slider.Get()) s->SetValue(std::isnan(progress) ? 0.0f : progress);
  if (host::Text* text = progressText.Get()) text->text = std::to_string(WholePercent(progress)) + "%";
}

void ProgressBar::Show() {
  hideTween_.Kill();
  transform().SetLocalScale(Level::IsBonusLevel() ? host::Vector3::Zero() : host::Vector3::One());
  if (host::RectTransform* rect = rectTransform.Get()) {
    // A widget placed per screen orientation returns to its place on the current screen.
    const OrientationLayout* layout = GetComponent<OrientationLayout>();
    rect->SetAnchoredPosition(layout != nullptr ? layout->RestPosition() : startPos);
  }
  gameObject().SetActive(true);
}

void ProgressBar::Hide() {
  hideTween_.Kill();
  host::Ref<ProgressBar> self(this);
  auto finish = [self] {
    ProgressBar* p = self.Get();
    if (p == nullptr) return;
    p->SetProgress(0.0f);
    p->gameObject().SetActive(false);
  };
  host::RectTransform* rect = rectTransform.Get();
  if (rect == nullptr) {  // nothing to slide (warned on creation): just put the bar away
    finish();
    return;
  }
  hideTween_ = host::TweenAnchoredPositionY(world().tweens(), *rect, 0.0f, kHideSeconds).OnComplete(std::move(finish));
}
