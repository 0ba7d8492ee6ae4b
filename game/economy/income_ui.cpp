#include "game/economy/income_ui.h"

#include <algorithm>
#include <limits>

#include "game/economy/number_rounding_helper.h"
#include "game/persistence/data_saver.h"
#include "host/core/log.h"
#include "host/render/camera.h"
#include "host/scene/world.h"
#include "host/tween/tween.h"

host::Ref<IncomeUI> IncomeUI::instance_;

namespace {

// The counter is a 32-bit value in the save record; sums beyond it stop at its ends.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

IncomeUI* IncomeUI::Instance() { return instance_.Get(); }

void IncomeUI::Describe(host::TypeBuilder<IncomeUI>& t) {
  t.Field("startingIncome", &IncomeUI::startingIncome);
  t.Field("moneyIcon", &IncomeUI::moneyIcon);
}

void IncomeUI::Awake() { instance_ = this; }

void IncomeUI::Start() {
  incomeText_ = GetComponentInChildren<host::Text>(true);
  const DataSaver* saver = DataSaver::Instance();
  currentIncome_ = std::max(startingIncome, saver != nullptr ? saver->GetIncome() : 0);
  if (host::Text* text = incomeText_.Get()) text->text = NumberRoundingHelper::RoundedNumberText(currentIncome_);
  WarmIconPool();
}

void IncomeUI::WarmIconPool() {
  host::GameObject* icon = moneyIcon.Get();
  if (icon == nullptr) return;
  // Copies made now, idle, so that earnings in play take them instead of cloning the icon; each
  // flight puts its own copy back on landing, so the pool only grows past this size when more
  // earnings are in flight at once.
  idleIcons_.reserve(kWarmIcons);
  while (idleIcons_.size() < kWarmIcons) {
    host::GameObject* copy =
        world().Instantiate(*icon, icon->transform().position(), icon->transform().rotation(), transform().parent());
    copy->SetActive(false);
    idleIcons_.emplace_back(copy);
  }
  world().tweens().Reserve(kWarmIcons);
}

std::int32_t IncomeUI::CurrentIncome() const { return currentIncome_; }

void IncomeUI::SpawnMoney(host::Vector3 worldPoint, std::int32_t amount) {
  ChangeIncome(amount);
  const host::Camera* camera = host::Camera::main(world());
  if (camera == nullptr) {
    // Nothing to project with: the money still arrives, flying from the screen's lower left.
    host::Log::Warning("income.no_camera: IncomeUI has no main camera; the money icon starts at the screen origin");
    Fly(host::Vector3::Zero(), amount);
    return;
  }
  Fly(camera->WorldToScreenPoint(worldPoint), amount);
}

void IncomeUI::SpawnMoneyOnScreen(host::Vector3 screenPoint, std::int32_t amount) {
  ChangeIncome(amount);
  Fly(screenPoint, amount);
}

bool IncomeUI::SpendMoney(std::int32_t amount) {
  if (amount < 0) {
    // A negative spend would be an earning that skips its flight (and the lowest int has no negation).
    host::Log::Warning("income.negative_spend: SpendMoney({}) refused; amounts spent are 0 or more", amount);
    return false;
  }
  if (static_cast<std::int64_t>(currentIncome_) - amount < 0) return false;
  ChangeIncome(-amount);
  UpdateUI(-amount);
  return true;
}

void IncomeUI::ChangeIncome(std::int32_t change) { OnIncomeChanged.Raise(change); }

void IncomeUI::UpdateUI(std::int32_t change) {
  currentIncome_ = ClampToInt32(static_cast<std::int64_t>(currentIncome_) + change);
  if (host::Text* text = incomeText_.Get()) text->text = NumberRoundingHelper::RoundedNumberText(currentIncome_);
  SaveTotal();
}

void IncomeUI::Fly(host::Vector3 screenPoint, std::int32_t amount) {
  host::GameObject* icon = moneyIcon.Get();
  if (icon == nullptr) {
    // Without an icon there is no flight; the earning is credited at once rather than lost.
    host::Log::Warning("income.no_icon: IncomeUI on '{}' has no moneyIcon; crediting {} at once", gameObject().name(),
                       amount);
    UpdateUI(amount);
    return;
  }
  inFlight_ += amount;
  SaveTotal();
  // The overlay canvas ignores depth: the icon lies in the canvas plane.
  const host::Vector3 start(screenPoint.x, screenPoint.y, icon->transform().position().z);
  host::GameObject* flyer = TakeIdleIcon(start);
  if (flyer == nullptr) {
    flyer = world().Instantiate(*icon, start, icon->transform().rotation(), transform().parent());
  }
  // A layout element that comes alive at its parent's pivot takes its designed anchored position
  // instead (see RectTransform); placed again now, the start point is kept wherever it lies.
  flyer->transform().SetPosition(start);
  host::Ref<host::GameObject> flying(flyer);
  host::Ref<IncomeUI> self(this);
  world()
      .tweens()
      .Move(flyer->transform(), icon->transform().position(), kFlightSeconds)
      .OnComplete([self, flying, amount] {
        IncomeUI* counter = self.Get();
        if (host::GameObject* go = flying.Get()) {
          if (counter != nullptr) {
            counter->idleIcons_.emplace_back(go);
            go->SetActive(false);
          } else {
            go->world().Destroy(go);
          }
        }
        if (counter != nullptr) {
          counter->inFlight_ -= amount;
          counter->UpdateUI(amount);
        }
      });
}

host::GameObject* IncomeUI::TakeIdleIcon(host::Vector3 start) {
  while (!idleIcons_.empty()) {
    host::GameObject* go = idleIcons_.back().Get();
    idleIcons_.pop_back();
    if (go == nullptr || go->isPendingDestroy()) continue;
    if (go->transform().parent() != transform().parent()) {
      // The counter has moved since: a fresh clone goes where a clone of it would.
      world().Destroy(go);
      continue;
    }
    go->transform().SetPosition(start);
    go->transform().SetRotation(moneyIcon->transform().rotation());
    // Last among its siblings, drawn on top as a clone made now would be.
    if (host::Transform* parent = go->transform().parent()) {
      go->transform().SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);
    }
    go->SetActive(true);
    return go;
  }
  return nullptr;
}

void IncomeUI::OnDestroy() {
  // Icons in flight finish their flight and go; the idle ones go with the counter.
  for (const host::Ref<host::GameObject>& r : idleIcons_) {
    if (host::GameObject* go = r.Get()) world().Destroy(go);
  }
  idleIcons_.clear();
}

void IncomeUI::SaveTotal() {
  if (DataSaver* saver = DataSaver::Instance()) saver->SaveIncome(ClampToInt32(currentIncome_ + inFlight_));
}
