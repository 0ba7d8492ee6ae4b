/*
 * Draws a texture as one quad over the element's rectangle, with uvRect choosing the part shown
 * and the alpha passed in the context multiplied into the colour.
 */
#include "host/ui/raw_image.h"

#include "host/content/type_registry.h"
#include "host/render/texture.h"
#include "host/ui/rect_transform.h"

namespace host {

void RawImage::Describe(TypeBuilder<RawImage>& t) {
  t.Field("texture", &RawImage::texture);
  t.Field("uvRect", &RawImage::uvRect);
}

void RawImage::Populate(GraphicDrawContext& ctx) const {
  const Rect r = rectTransform()->rect();
  Vector2 local[4];
  r.GetCorners(local);
  Vector2 corners[4];
  LocalToScreen(local, corners);
  Vector2 uvs[4];
  uvRect.GetCorners(uvs);
  Color c = drawColor();
  c.a *= ctx.alpha;
  ctx.list.AddQuad(corners, uvs, Color32(c), texture.get(), ctx.clip);
}

}  // namespace host
