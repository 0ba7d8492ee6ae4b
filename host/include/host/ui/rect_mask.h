#pragma once
// RectMask: the graphics of its object and everything below it are drawn, and take the pointer,
// only inside its layout rectangle (screen pixels, rounded to whole pixels). Masks inside masks
// clip to the overlap. The rectangle's screen bounds are used (keep masked elements unrotated).
// A scrolling list puts one on its viewport so rows moving past the edges are cut off there.
#include "host/scene/component.h"

namespace host {

class RectMask : public Component {};

}  // namespace host
