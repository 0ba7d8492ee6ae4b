/*
 * Plugs the UI into the host: attaching installs the owned UiSystem in a world and detaching takes
 * it out again. Separately, the UI component types are registered by name with the type registry,
 * with the image and text types naming Graphic as their base.
 */
#include "host/ui/ui_module.h"

#include "host/content/type_registry.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/pointer_event_binding.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_mask.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "host/ui/ui_system.h"

namespace host {

UiModule::UiModule() : ui_(std::make_unique<UiSystem>()) {}
// Defaulted here, where ui_system.h is included, because destroying the owned UiSystem needs its
// complete type.
UiModule::~UiModule() = default;

Status UiModule::Attach(World& world, Platform& /*platform*/, const AppOptions& /*options*/) {
  ui_->Install(world);
  return Status::Ok();
}

void UiModule::Detach(World& /*world*/) { ui_->Uninstall(); }

void RegisterUiTypes() {
  TypeRegistry& t = Types();
  t.Register<RectTransform>("RectTransform");
  t.Register<Canvas>("Canvas");
  t.Register<CanvasGroup>("CanvasGroup");
  t.Register<Graphic>("Graphic");
  t.Register<Image, Graphic>("Image");
  t.Register<RawImage, Graphic>("RawImage");
  t.Register<Text, Graphic>("Text");
  t.Register<Button>("Button");
  t.Register<Slider>("Slider");
  t.Register<PointerEventBinding>("PointerEventBinding");
  t.Register<RectMask>("RectMask");
}

}  // namespace host
