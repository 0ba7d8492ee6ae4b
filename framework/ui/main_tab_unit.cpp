/*
 * Switches a tab button between two looks by toggling two icon objects and scaling a container.
 * Both ways of switching stop the routine held in animationCR_ before they set anything, so an
 * older animation cannot overwrite the newer scale.
 */
#include "framework/ui/main_tab_unit.h"

#include <algorithm>

#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace Orvane {

void MainTabUnit::Describe(host::TypeBuilder<MainTabUnit>& t) {
  t.Field("normalScale", &MainTabUnit::normalScale);
  t.Field("highlightScale", &MainTabUnit::highlightScale);
  t.Field("imgContainer", &MainTabUnit::imgContainer);
  t.Field("button", &MainTabUnit::button);
  t.Field("title", &MainTabUnit::title);
  t.Field("activeIcon", &MainTabUnit::activeIcon);
  t.Field("inActiveIcon", &MainTabUnit::inActiveIcon);
  t.Field("color", &MainTabUnit::color);
}

void MainTabUnit::SetIcons(bool isActive) {
  if (host::Image* i = activeIcon.Get()) i->gameObject().SetActive(isActive);
  if (host::Image* i = inActiveIcon.Get()) i->gameObject().SetActive(!isActive);
}

void MainTabUnit::SetScale(host::Vector3 s) {
  host::Transform* c = imgContainer.Get();
  if (c == nullptr) return;
  c->SetLocalScale({s.x, s.y, c->localScale().z});
}

void MainTabUnit::ChangeState(bool isActive, float runTime) {
  // The icons are left alone too, so a call on an inactive object loses the requested state;
  // ChangeStateImmediately has no such check.
  if (!gameObject().activeInHierarchy()) return;
  if (animationCR_.IsRunning()) StopRoutine(animationCR_);
  const host::Transform* c = imgContainer.Get();
  // Starting from the current scale lets a change made halfway through an animation continue
  // without a jump.
  const host::Vector3 start = c != nullptr ? c->localScale() : normalScale;
  SetIcons(isActive);
  animationCR_ = StartRoutine(CRAnimate(start, isActive ? highlightScale : normalScale, runTime));
}

host::Routine MainTabUnit::CRAnimate(host::Vector3 start, host::Vector3 end, float runTime) {
  float v = 0.0f;
  while (true) {
    // A zero or negative run time reaches the end in the first step.
    v = runTime > 0.0f ? v + time().deltaTime() / runTime : 1.0f;
    // The last step may overshoot: 0.9 plus a step of 0.2 gives 1.1, clamped to 1, so the scale
    // ends at the requested value.
    const float f = std::clamp(v, 0.0f, 1.0f);
    SetScale(start + (end - start) * f);
    if (v >= 1.0f) break;
    co_await host::WaitFrame{};
  }
}

void MainTabUnit::ChangeStateImmediately(bool isActive) {
  if (animationCR_.IsRunning()) StopRoutine(animationCR_);
  SetIcons(isActive);
  SetScale(isActive ? highlightScale : normalScale);
}

}  // namespace Orvane
