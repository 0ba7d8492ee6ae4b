#pragma once
// UpgradeUI: the upgrade panel. It starts hidden, its anchored y at 0 (below its designed place),
// and slides to its designed anchored position and back over kSlideSeconds; the upgrade station
// calls Show and Hide.
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/tween/tween.h"
#include "host/ui/rect_transform.h"

class UpgradeUI : public host::Component {
 public:
  static constexpr float kSlideSeconds = 1.0f;

  // The process-wide panel: the last one created; nullptr once it is destroyed.
  static UpgradeUI* Instance() { return instance_.Get(); }

  host::Ref<host::RectTransform> rectTransform;  // own
  host::Vector3 showPos;                         // designed anchored position (x, y, 0)
  host::Vector3 hiddenPos;                       // (designed x, 0, 0)

  // Slides in to showPos / out to hiddenPos; a slide under way is replaced from where it is.
  void Show();
  void Hide();
  // Resting at showPos: no slide under way and the last one went in.
  bool isShown() const;

  void Awake() override;
  void Start() override;

  static void Describe(host::TypeBuilder<UpgradeUI>& t);

 private:
  void SlideTo(const host::Vector3& anchored);

  static host::Ref<UpgradeUI> instance_;
  host::TweenHandle slide_;
};
