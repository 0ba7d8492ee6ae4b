#pragma once
// ProgressBar: the HUD bar of the active stamping zone: slider, percentage text and the zone's
// tile icon. Slides in at every level start, out at every level finish.
#include <memory>

#include "host/content/type_registry.h"
#include "host/render/texture.h"
#include "host/scene/component.h"

class ProgressBar : public host::Component {
 public:
  // The process-wide bar: the last one created; nullptr once it is destroyed.
  static ProgressBar* Instance();

  // The icon shows `texture` (the zone tile material's "_BaseMap").
  void SetTileIcon(std::shared_ptr<host::Texture> texture);
  // Fraction 0..1: slider value, and "{0}%" of the truncated percentage.
  void SetProgress(float progress);
  void Show();
  void Hide();
};
