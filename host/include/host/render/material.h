#pragma once
// Material: how a surface is drawn. One material object may be shared by many renderers (a change
// reaches all of them, and they can be drawn together, instanced); a renderer's per-object
// instance (Renderer::material()) is a copy that only that renderer uses.
//
// Shader properties by name: colour "_BaseColor" (multiplies the texture and the vertex colour),
// texture "_BaseMap" with its offset and scale (uv' = uv * scale + offset). Other names keep their
// values for code that reads them back; the shaders use only these.
//
// Content: {"asset": "Material", "baseColor": [r,g,b,a], "baseMap": "demo/textures/grid.json",
//           "baseMapOffset": [u,v], "baseMapScale": [u,v], "transparent": false, "lit": true}
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/content/asset.h"
#include "host/core/color.h"
#include "host/core/vector2.h"

namespace host {

class Texture;
template <class T>
class TypeBuilder;

class Material : public Asset {
 public:
  static constexpr std::string_view kBaseColor = "_BaseColor";
  static constexpr std::string_view kBaseMap = "_BaseMap";

  Material() = default;
  // A copy of `source`'s properties (its name gets " (Instance)").
  static std::shared_ptr<Material> CreateInstance(const Material& source);

  std::string name;
  Color baseColor = Color::White();
  std::shared_ptr<Texture> baseMap;  // none: plain white
  Vector2 baseMapOffset{0.0f, 0.0f};
  Vector2 baseMapScale{1.0f, 1.0f};
  // Alpha-blended, drawn after opaque surfaces from back to front, no depth writes, no shadow.
  bool transparent = false;
  // Lit by the directional and ambient light (with shadows); false draws baseColor × texture.
  bool lit = true;
  // Drawn with back faces too.
  bool doubleSided = false;

  // True when a draw with `other` looks exactly like one with this material: the same fields the
  // renderers read (base colour, texture with its offset and scale, transparent, lit,
  // doubleSided). Per-object copies left alike (highlight quads tinted to one colour) compare equal.
  // A field the shaders start reading belongs here too.
  bool DrawsLike(const Material& other) const;

  // Property access by shader name.
  void SetColor(std::string_view property, const Color& color);
  Color GetColor(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  Vector2 GetTextureScale(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // The material this one was made from (an instance's source); null for an original.
  const Material* instanceOf() const { return instanceOf_.Get(); }
  bool isInstance() const { return isInstance_; }

  static void Describe(TypeBuilder<Material>& t);

 private:
  struct TextureProperty {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
  };
  TextureProperty* OtherTexture(std::string_view property, bool create);
  const TextureProperty* OtherTexture(std::string_view property) const;

  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextureProperty, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
  Ref<Material> instanceOf_;
  bool isInstance_ = false;
};

}  // namespace host
