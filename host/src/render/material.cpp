/*
 * Stores what a surface looks like: common settings in plain members, and further colours,
 * textures and floats in maps by name. Colour and texture accessors route the names kBaseColor and
 * kBaseMap to members and other names to the maps, where a missing entry reads as a default.
 * CreateInstance makes a separate copy, and DrawsLike decides whether one material can be drawn in
 * place of another.
 */
#include "host/render/material.h"

#include "host/content/type_registry.h"
#include "host/render/texture.h"

namespace host {

// Copies member by member, so a new member has to be added here too. Textures are held by shared
// pointer: the copy uses the same texture objects, while later changes to the source's values do
// not reach it.
std::shared_ptr<Material> Material::CreateInstance(const Material& source) {
  auto m = std::make_shared<Material>();
  m->name = source.name + " (Instance)";
  m->baseColor = source.baseColor;
  m->baseMap = source.baseMap;
  m->baseMapOffset = source.baseMapOffset;
  m->baseMapScale = source.baseMapScale;
  m->transparent = source.transparent;
  m->lit = source.lit;
  m->doubleSided = source.doubleSided;
  m->colors_ = source.colors_;
  m->textures_ = source.textures_;
  m->floats_ = source.floats_;
  // The link back to the source takes a non-const pointer, hence the cast.
  m->instanceOf_.Reset(const_cast<Material*>(&source));
  m->isInstance_ = true;
  return m;
}

// Ignores the name and the named maps, so two materials that differ just in a SetFloat value still
// match. Base maps are compared by pointer, not by content.
bool Material::DrawsLike(const Material& other) const {
  // Exact comparisons: Color's and Vector2's operator== are approximate, and a draw of the first
  // material stands for all of them.
  const auto same = [](const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; };
  const Color& c = baseColor;
  const Color& o = other.baseColor;
  return c.r == o.r && c.g == o.g && c.b == o.b && c.a == o.a && baseMap == other.baseMap &&
         same(baseMapOffset, other.baseMapOffset) && same(baseMapScale, other.baseMapScale) &&
         transparent == other.transparent && lit == other.lit && doubleSided == other.doubleSided;
}

void Material::SetColor(std::string_view property, const Color& color) {
  if (property == kBaseColor) {
    baseColor = color;
    return;
  }
  auto it = colors_.find(property);
  if (it == colors_.end()) {
    colors_.emplace(std::string(property), color);
  } else {
    it->second = color;
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == kBaseColor) return baseColor;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::Black() : it->second;
}

// With create set, a new name gets an entry with default values, which lets offset or scale be set
// before the texture. Without it a new name gives null.
Material::TextureProperty* Material::OtherTexture(std::string_view property, bool create) {
  auto it = textures_.find(property);
  if (it != textures_.end()) return &it->second;
  if (!create) return nullptr;
  return &textures_.emplace(std::string(property), TextureProperty{}).first->second;
}

const Material::TextureProperty* Material::OtherTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  if (property == kBaseMap) {
    baseMap = std::move(texture);
  } else {
    OtherTexture(property, true)->texture = std::move(texture);
  }
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
  // The function returns a reference, so the fallback has to be a static that outlives the call.
  static const std::shared_ptr<Texture> kNone;
  if (property == kBaseMap) return baseMap;
  const TextureProperty* p = OtherTexture(property);
  return p != nullptr ? p->texture : kNone;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
  if (property == kBaseMap) {
    baseMapOffset = offset;
  } else {
    OtherTexture(property, true)->offset = offset;
  }
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  if (property == kBaseMap) return baseMapOffset;
  const TextureProperty* p = OtherTexture(property);
  return p != nullptr ? p->offset : Vector2::Zero();
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
  if (property == kBaseMap) {
    baseMapScale = scale;
  } else {
    OtherTexture(property, true)->scale = scale;
  }
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  if (property == kBaseMap) return baseMapScale;
  const TextureProperty* p = OtherTexture(property);
  // An unknown name reads as scale 1, the neutral factor, where offsets fall back to 0.
  return p != nullptr ? p->scale : Vector2::One();
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) {
    floats_.emplace(std::string(property), value);
  } else {
    it->second = value;
  }
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

// The two built-in names count as present even when the base map is null. Setting just an offset
// is enough to make another texture name present.
bool Material::HasProperty(std::string_view property) const {
  return property == kBaseColor || property == kBaseMap || colors_.contains(property) || textures_.contains(property) ||
         floats_.contains(property);
}

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("name", &Material::name);
  t.Field("baseColor", &Material::baseColor);
  t.Field("baseMap", &Material::baseMap);
  t.Field("baseMapOffset", &Material::baseMapOffset);
  t.Field("baseMapScale", &Material::baseMapScale);
  t.Field("transparent", &Material::transparent);
  t.Field("lit", &Material::lit);
  t.Field("doubleSided", &Material::doubleSided);
}

}  // namespace host
