/*
 * Draws a sprite as a single quad over the element's rectangle. Filled images shrink the rectangle
 * and the texture coordinates by the same fraction, so the sprite is uncovered rather than
 * squeezed.
 */
#include "host/ui/image.h"

#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/render/texture.h"
#include "host/ui/rect_transform.h"

namespace host {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite);
  t.Field("imageType", &Image::imageType);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillAmount", &Image::fillAmount);
}

void Image::Populate(GraphicDrawContext& ctx) const {
  Rect r = rectTransform()->rect();
  Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
  if (imageType == ImageType::Filled) {
    const float f = Clamp01(fillAmount);
    if (f <= 0.0f) return;
    const bool fromEnd = fillOrigin == 1;
    if (fillMethod == FillMethod::Horizontal) {
      // For a rect from -100 to 100 with f 0.25, w is 50. From the end, the quad spans 50 to 100
      // and its coordinates start at 0.75; otherwise it spans -100 to -50 and they start at 0.
      const float w = r.width * f;
      r = {fromEnd ? r.xMax() - w : r.x, r.y, w, r.height};
      uv = {fromEnd ? 1.0f - f : 0.0f, 0.0f, f, 1.0f};
    } else {
      const float h = r.height * f;
      r = {r.x, fromEnd ? r.yMax() - h : r.y, r.width, h};
      uv = {0.0f, fromEnd ? 1.0f - f : 0.0f, 1.0f, f};
    }
  }
  Vector2 local[4];
  r.GetCorners(local);
  Vector2 corners[4];
  LocalToScreen(local, corners);
  Vector2 uvs[4];
  uv.GetCorners(uvs);
  Color c = drawColor();
  c.a *= ctx.alpha;
  ctx.list.AddQuad(corners, uvs, Color32(c), sprite.get(), ctx.clip);
}

}  // namespace host
