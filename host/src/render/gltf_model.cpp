/*
 * Turns a .gltf or .glb file into host assets: textures, materials, a mesh per glTF mesh, and one
 * scene mesh with every placed primitive baked in. Load reads the bytes through the content source
 * and lets tinygltf parse them, with callbacks that route file access and image decoding back
 * through the same source. Images named by file are decoded next, and then GltfReader checks the
 * parsed data and converts it. Its order matters: materials need the decoded textures, and the
 * scene reuses the primitives kept while the meshes were read. The first failure ends the load
 * with one message, and Find later resolves the part of a reference after '#'.
 */
#include "host/render/gltf_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "render/tiny_gltf_config.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma clang diagnostic pop

#include <fmt/format.h>

#include "host/content/content_source.h"
#include "host/core/matrix4x4.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/texture.h"

namespace host {

namespace {

constexpr int kTriangles = 4;  // primitive mode TRIANGLES

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The folder has no trailing slash: "a/b/c.glb" gives "a/b", and a path without a slash gives an
// empty string, which Load must not join with "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What the fs callbacks and the image loader share while tinygltf parses one file.
struct GltfReadContext {
  // Both pointers are borrowed from Load, whose locals outlive the parse.
  const ContentSource* content = nullptr;
  // Indexed by glTF image index; an entry stays null until its image has been decoded.
  std::vector<std::shared_ptr<Texture>>* textures = nullptr;
};

bool CbFileExists(const std::string& path, void* user) {
  const auto* ctx = static_cast<const GltfReadContext*>(user);
  // tinygltf also looks in "."; files are looked for beside the glTF file only.
  if (path.starts_with("./")) return false;
  return ctx->content->Exists(path);
}

// Content paths are already complete, so nothing such as "~" or a variable is expanded and the
// path goes back unchanged.
std::string CbExpandFilePath(const std::string& path, void*) { return path; }

// Lets tinygltf fetch side files such as external buffers. The size limit applies to each file by
// itself, and messages are appended to `err` with a newline that Load trims from the end.
bool CbReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  const auto* ctx = static_cast<const GltfReadContext*>(user);
  Result<std::string> bytes = ctx->content->Read(path);
  if (!bytes) {
    if (err) *err += bytes.error().message + "\n";
    return false;
  }
  if (bytes.value().size() > GltfModel::kMaxFileBytes) {
    if (err) *err += fmt::format("{} is larger than {} bytes\n", path, GltfModel::kMaxFileBytes);
    return false;
  }
  out->assign(bytes.value().begin(), bytes.value().end());
  return true;
}

bool CbWriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "content is read-only\n";
  return false;
}

// Decodes an embedded image (PNG bytes) after checking its size; the texture is kept by index.
bool CbLoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto* ctx = static_cast<GltfReadContext*>(user);
  // The index decides how far the texture list is grown below, so it is bounded before it is used.
  if (index < 0 || static_cast<std::size_t>(index) >= GltfModel::kMaxItems || bytes == nullptr || size <= 0) {
    if (err) *err += fmt::format("image {}: no image data\n", index);
    return false;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  // Reads only the picture's header, so a small file that declares huge dimensions is refused
  // before memory for its pixels is needed.
  if (stbi_info_from_memory(bytes, size, &w, &h, &channels) == 0) {
    if (err) *err += fmt::format("image {}: not a readable picture\n", index);
    return false;
  }
  if (w <= 0 || h <= 0 || w > GltfModel::kMaxImageSide || h > GltfModel::kMaxImageSide) {
    if (err) *err += fmt::format("image {}: {}x{} pixels (at most {} a side)\n", index, w, h, GltfModel::kMaxImageSide);
    return false;
  }
  auto decoded = Texture::DecodePng(bytes, static_cast<std::size_t>(size));
  if (!decoded) {
    if (err) *err += fmt::format("image {}: {}\n", index, decoded.error().message);
    return false;
  }
  // Images may arrive with gaps between their indices, since those named by file are loaded after
  // the parse. If image 2 comes first, the list grows to 3 entries and 0 and 1 stay null.
  if (ctx->textures->size() <= static_cast<std::size_t>(index))
    ctx->textures->resize(static_cast<std::size_t>(index) + 1);
  (*ctx->textures)[static_cast<std::size_t>(index)] = decoded.value();
  // Only the size is recorded on tinygltf's image; the pixels live in the texture list, which is
  // where ReadTexture looks for them.
  image->width = w;
  image->height = h;
  return true;
}

// glTF space (right-handed) to the host's (left-handed): z mirrored.
Vector3 ToHost(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(-z)};
}

}  // namespace

// Reads one parsed file into meshes and materials; every failure is one message.
class GltfReader {
 public:
  GltfReader(const tinygltf::Model& m, GltfModel& out) : m_(m), out_(out) {}

  // Fills the model in dependency order. Appending in index order keeps materials_ and meshes_
  // aligned with the glTF indices, which Find and the "#mesh/N" references rely on. ReadMesh also
  // fills prims_, so ReadScene has to come last.
  Status Read() {
    if (m_.nodes.size() > GltfModel::kMaxItems || m_.meshes.size() > GltfModel::kMaxItems ||
        m_.materials.size() > GltfModel::kMaxItems || m_.images.size() > GltfModel::kMaxItems ||
        m_.accessors.size() > GltfModel::kMaxItems || m_.textures.size() > GltfModel::kMaxItems) {
      return Fail(
          fmt::format("more than {} nodes, meshes, materials, images, textures or accessors", GltfModel::kMaxItems));
    }
    for (std::size_t i = 0; i < m_.materials.size(); ++i) {
      auto mat = ReadMaterial(static_cast<int>(i));
      if (!mat) return mat.error();
      out_.materials_.push_back(std::move(mat.value()));
    }
    for (std::size_t i = 0; i < m_.meshes.size(); ++i) {
      auto mesh = ReadMesh(static_cast<int>(i));
      if (!mesh) return mesh.error();
      out_.meshes_.push_back(std::move(mesh.value()));
    }
    return ReadScene();
  }

 private:
  // One primitive's data, still in glTF space. `v`, `n` and `uv` run in parallel, except that `n`
  // stays empty when hasNormals is false; `tri` holds three indices per triangle, each below
  // v.size().
  struct Primitive {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> tri;
    bool hasNormals = false;
  };

  // Puts the file's path in front of the message. The Error converts to the caller's Status or
  // Result, so it can be returned directly from either.
  Error Fail(const std::string& what) const { return Error{"content.gltf", out_.path_ + ": " + what}; }

  // Builds a material from the base colour, the base texture and a few flags. An unnamed material
  // is called after its index, for example "material 2", so it can still be looked up by name.
  Result<std::shared_ptr<Material>> ReadMaterial(int index) {
    const tinygltf::Material& src = m_.materials[static_cast<std::size_t>(index)];
    auto mat = std::make_shared<Material>();
    mat->name = src.name.empty() ? fmt::format("material {}", index) : src.name;
    const auto& f = src.pbrMetallicRoughness.baseColorFactor;
    // A factor that does not have exactly four components is ignored, and the material keeps its
    // default colour.
    if (f.size() == 4) {
      mat->baseColor =
          Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3]));
    }
    mat->doubleSided = src.doubleSided;
    // Any alpha mode other than BLEND, MASK included, leaves the material opaque.
    mat->transparent = src.alphaMode == "BLEND";
    // The mere presence of the extension turns lighting off; its contents are not read.
    mat->lit = src.extensions.find("KHR_materials_unlit") == src.extensions.end();
    const int tex = src.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0) {
      if (static_cast<std::size_t>(tex) >= m_.textures.size())
        return Fail(fmt::format("material {}: texture {} does not exist", index, tex));
      const tinygltf::Texture& t = m_.textures[static_cast<std::size_t>(tex)];
      auto texture = ReadTexture(t);
      if (!texture) return Fail(fmt::format("material {}: {}", index, texture.error().message));
      mat->baseMap = texture.value();
    }
    return mat;
  }

  // A texture is the image's pixels with the sampler's settings; images shared by textures with
  // different samplers get a texture each.
  Result<std::shared_ptr<Texture>> ReadTexture(const tinygltf::Texture& t) {
    if (t.source < 0 || static_cast<std::size_t>(t.source) >= m_.images.size())
      return Error{"content.gltf", fmt::format("image {} does not exist", t.source)};
    const auto img = static_cast<std::size_t>(t.source);
    // An image can exist in the file and still have no decoded pixels, either because the list is
    // too short or because its entry is null.
    if (img >= out_.textures_.size() || out_.textures_[img] == nullptr)
      return Error{"content.gltf", fmt::format("image {} has no picture", t.source)};
    const Texture& pixels = *out_.textures_[img];
    // These settings apply to a texture without a sampler, and each one stays in force unless the
    // sampler overrides it below.
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
    if (t.sampler >= 0) {
      if (static_cast<std::size_t>(t.sampler) >= m_.samplers.size())
        return Error{"content.gltf", fmt::format("sampler {} does not exist", t.sampler)};
      const tinygltf::Sampler& s = m_.samplers[static_cast<std::size_t>(t.sampler)];
      if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) filter = TextureFilter::Nearest;
      // tinygltf uses -1 for a filter that was not given. The mipmapped filter constants are all
      // at or above NEAREST_MIPMAP_NEAREST, while plain NEAREST and LINEAR are lower, so only
      // those two turn mipmaps off.
      mipmaps = s.minFilter == -1 || s.minFilter >= TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST;
      // One wrap mode serves both axes and comes from wrapS; values other than clamp-to-edge stay
      // Repeat.
      if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) wrap = TextureWrap::Clamp;
    }
    // Reuses a texture already made from the same image with equal settings, so two glTF textures
    // that differ only in their index share one object.
    for (const auto& made : made_) {
      if (made.image == img && made.filter == filter && made.wrap == wrap && made.mipmaps == mipmaps)
        return made.texture;
    }
    auto texture = std::make_shared<Texture>(pixels.width(), pixels.height(), pixels.pixels());
    texture->filter = filter;
    texture->wrap = wrap;
    texture->mipmaps = mipmaps;
    made_.push_back({img, filter, wrap, mipmaps, texture});
    return texture;
  }

  // The bytes of `count` elements of an accessor, checked against its view and buffer.
  struct View {
    // Points into the parsed model's buffer without owning it, so a View must not outlive that
    // model.
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
  };
  // The single gate to buffer data: index, layout, count and byte range are checked here, so
  // callers can step through `count` elements by `stride` without further range tests. `what` only
  // labels the error messages.
  Result<View> Access(int index, int wantType, std::initializer_list<int> componentTypes, const char* what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
      return Fail(fmt::format("{}: accessor {} does not exist", what, index));
    const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
    const std::string name = fmt::format("{}: accessor {}", what, index);
    if (a.sparse.isSparse) return Fail(name + ": sparse accessors are not read");
    if (a.type != wantType) return Fail(name + ": wrong element type");
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end())
      return Fail(name + ": wrong component type");
    // Zero must be refused here because the size calculation below uses count - 1, which would
    // wrap.
    if (a.count == 0 || a.count > GltfModel::kMaxIndices)
      return Fail(fmt::format("{}: count {} (1..{})", name, a.count, GltfModel::kMaxIndices));
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
      return Fail(name + ": no buffer view");
    const tinygltf::BufferView& bv = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m_.buffers.size())
      return Fail(name + ": the buffer view has no buffer");
    const tinygltf::Buffer& buf = m_.buffers[static_cast<std::size_t>(bv.buffer)];
    const std::size_t elem = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(a.componentType)) *
                             static_cast<std::size_t>(tinygltf::GetNumComponentsInType(a.type));
    // A stride of 0 means tightly packed, so the element size takes its place: 12 bytes for a VEC3
    // of floats. glTF allows strides up to 252, and one smaller than an element would make
    // elements overlap.
    const std::size_t stride = bv.byteStride == 0 ? elem : bv.byteStride;
    if (stride < elem || stride > 252) return Fail(fmt::format("{}: byte stride {}", name, bv.byteStride));
    // All sizes are below 2^32 (counts are bounded above, views by their buffer), so no sum wraps.
    if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
      return Fail(
          fmt::format("{}: buffer view {} runs past its buffer ({} bytes)", name, a.bufferView, buf.data.size()));
    // The last element needs only its own bytes, not a whole stride. Three float VEC3 at stride 32
    // need 32 * 2 + 12 = 76 bytes, not 96. The accessor's offset is also compared by itself below,
    // so an offset too big for the view is caught whatever the sum comes to.
    const std::size_t need = a.byteOffset + stride * (a.count - 1) + elem;
    if (a.byteOffset > bv.byteLength || need > bv.byteLength)
      return Fail(fmt::format("{}: {} elements need {} bytes, the view has {}", name, a.count, need, bv.byteLength));
    return View{buf.data.data() + bv.byteOffset + a.byteOffset, stride, a.count};
  }

  // Integer components are read as normalized fractions: byte 255 and short 65535 both become 1.0.
  // Buffer data need not be aligned for its type, which is why wider values are copied out with
  // memcpy instead of read through a cast pointer.
  static float ReadFloat(const unsigned char* p, int componentType) {
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return static_cast<float>(p[0]) / 255.0f;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) / 65535.0f;
      }
      default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }

  // Reads one primitive into an empty `out`, without any transform. Success promises what Append
  // depends on: parallel vertex lists, indices in range and whole triangles. On failure `out` may
  // be partly filled and must be dropped.
  Status ReadPrimitive(const tinygltf::Primitive& p, const std::string& what, Primitive& out) const {
    // tinygltf leaves the mode at -1 when none was set, and glTF's default is triangles.
    if (p.mode != -1 && p.mode != kTriangles) return Fail(what + ": only triangle lists are read");
    const auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return Fail(what + ": no POSITION");
    auto pv = Access(pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, (what + " POSITION").c_str());
    if (!pv) return pv.error();
    const View v = pv.value();
    if (v.count > GltfModel::kMaxVertices)
      return Fail(fmt::format("{}: {} vertices (at most {})", what, v.count, GltfModel::kMaxVertices));
    out.v.resize(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
      float xyz[3];
      std::memcpy(xyz, v.data + i * v.stride, sizeof xyz);
      // One NaN or infinity here would spread into the bounds and every transformed position, so
      // the whole file is refused.
      if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
        return Fail(fmt::format("{}: POSITION {} is not a finite number", what, i));
      out.v[i] = {xyz[0], xyz[1], xyz[2]};
    }
    if (const auto nrm = p.attributes.find("NORMAL"); nrm != p.attributes.end()) {
      auto nv = Access(nrm->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, (what + " NORMAL").c_str());
      if (!nv) return nv.error();
      // Attributes are matched to positions by index, so a different count would leave vertices
      // without a value.
      if (nv.value().count != v.count) return Fail(what + ": NORMAL and POSITION counts differ");
      out.n.resize(v.count);
      for (std::size_t i = 0; i < v.count; ++i) {
        float xyz[3];
        std::memcpy(xyz, nv.value().data + i * nv.value().stride, sizeof xyz);
        out.n[i] = {xyz[0], xyz[1], xyz[2]};
      }
      out.hasNormals = true;
    }
    // Zeros stand in when there are no texture coordinates, because Append reads a `uv` for every
    // vertex.
    out.uv.assign(v.count, Vector2{0, 0});
    if (const auto tc = p.attributes.find("TEXCOORD_0"); tc != p.attributes.end()) {
      // The component type is looked up before Access has checked the index, so this lookup guards
      // itself: a negative index is clamped to 0 and one past the end gives -1. Neither result is
      // used, since Access then fails and returns first.
      const int ct = m_.accessors.size() > static_cast<std::size_t>(std::max(tc->second, 0))
                         ? m_.accessors[static_cast<std::size_t>(std::max(tc->second, 0))].componentType
                         : -1;
      auto tv = Access(tc->second, TINYGLTF_TYPE_VEC2,
                       {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                       (what + " TEXCOORD_0").c_str());
      if (!tv) return tv.error();
      if (tv.value().count != v.count) return Fail(what + ": TEXCOORD_0 and POSITION counts differ");
      // The distance from u to v inside one element: 4 bytes for floats, 2 for shorts, 1 for
      // bytes.
      const std::size_t comp = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(ct));
      for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* e = tv.value().data + i * tv.value().stride;
        // glTF counts v from the top of the image; it is flipped here, so 0.25 becomes 0.75.
        out.uv[i] = {ReadFloat(e, ct), 1.0f - ReadFloat(e + comp, ct)};
      }
    }
    if (p.indices >= 0) {
      auto iv = Access(p.indices, TINYGLTF_TYPE_SCALAR,
                       {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                       (what + " indices").c_str());
      if (!iv) return iv.error();
      const int ct = m_.accessors[static_cast<std::size_t>(p.indices)].componentType;
      const View ix = iv.value();
      out.tri.resize(ix.count);
      for (std::size_t i = 0; i < ix.count; ++i) {
        const unsigned char* e = ix.data + i * ix.stride;
        std::uint32_t k = 0;
        if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
          k = e[0];
        } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          std::uint16_t s;
          std::memcpy(&s, e, 2);
          k = s;
        } else {
          std::memcpy(&k, e, 4);
        }
        // Append adds an offset to these indices and does not test them again, so a bad one must
        // stop here.
        if (k >= v.count) return Fail(fmt::format("{}: index {} is past the {} vertices", what, k, v.count));
        out.tri[i] = k;
      }
    } else {
      // Without an index list the vertices form triangles in their stored order: 0, 1, 2, then 3,
      // 4, 5.
      out.tri.resize(v.count);
      for (std::size_t i = 0; i < v.count; ++i) out.tri[i] = static_cast<std::uint32_t>(i);
    }
    // Append takes indices three at a time and would read past the end of an incomplete last
    // triangle.
    if (out.tri.size() % 3 != 0) return Fail(fmt::format("{}: {} indices, not whole triangles", what, out.tri.size()));
    return Status::Ok();
  }

  // Appends a primitive placed by `m` (glTF space) to the builder's lists, converted to host space.
  struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    // One triangle list per submesh, with indices that count from the start of the builder's
    // shared vertex list.
    std::vector<std::vector<std::uint32_t>> sub;
    // Set by any primitive that came without normals; Make then recalculates them for the whole
    // mesh.
    bool anyMissingNormals = false;
  };
  // Callers run Fits first, since nothing here limits the growth of the lists. The primitive is
  // left untouched, so ReadScene can place the same one many times.
  static void Append(const Primitive& p, const Matrix4x4& m, Builder& b, std::size_t subMesh) {
    // Shifts the primitive's indices past the vertices already present: with 4 in the list,
    // triangle 0, 1, 2 refers to 4, 5, 6. It must be taken before the loop adds more.
    const auto base = static_cast<std::uint32_t>(b.v.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized, whereas the plain
    // matrix would tilt it the wrong way.
    const Matrix4x4 normalMatrix = m.Inverse().Transpose();
    for (std::size_t i = 0; i < p.v.size(); ++i) {
      const Vector3 q = m.MultiplyPoint3x4(p.v[i]);
      b.v.push_back(ToHost(q.x, q.y, q.z));
      Vector3 nn = p.hasNormals ? normalMatrix.MultiplyVector(p.n[i]) : Vector3{0, 1, 0};
      const float len = nn.Magnitude();
      // A normal too short to divide by is replaced with straight up, which avoids a division by
      // zero.
      nn = len > 1e-12f ? nn / len : Vector3{0, 1, 0};
      b.n.push_back(ToHost(nn.x, nn.y, nn.z));
      b.uv.push_back(p.uv[i]);
    }
    if (!p.hasNormals) b.anyMissingNormals = true;
    if (b.sub.size() <= subMesh) b.sub.resize(subMesh + 1);
    auto& tri = b.sub[subMesh];
    // glTF's fronts wind counter-clockwise, the host's clockwise; the mirrored z keeps what a viewer
    // sees, so every triangle is wound the other way, except under a mirroring node (negative
    // determinant), whose faces are turned already.
    const bool flip = m.Determinant() >= 0.0f;
    // With `flip`, triangle 0, 1, 2 is stored as 0, 2, 1; otherwise its order is kept.
    for (std::size_t i = 0; i < p.tri.size(); i += 3) {
      tri.push_back(base + p.tri[i]);
      tri.push_back(base + p.tri[flip ? i + 2 : i + 1]);
      tri.push_back(base + p.tri[flip ? i + 1 : i + 2]);
    }
  }

  // Moves the lists out of the builder, so `b` must not be used afterwards. Normals and bounds are
  // derived from the vertices and triangles, so they are calculated once those are set.
  std::shared_ptr<Mesh> Make(Builder& b, std::string name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(std::move(b.v));
    mesh->SetNormals(std::move(b.n));
    mesh->SetUVs(0, std::move(b.uv));
    // The submesh count is set before the triangles, so each index passed to SetTriangles already
    // exists.
    mesh->SetSubMeshCount(static_cast<int>(b.sub.size()));
    for (std::size_t s = 0; s < b.sub.size(); ++s) mesh->SetTriangles(std::move(b.sub[s]), static_cast<int>(s));
    if (b.anyMissingNormals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
  }

  // Checks that adding a primitive keeps the mesh within the bounds.
  Status Fits(const Builder& b, const Primitive& p, const std::string& what) const {
    // The limit covers the indices of all submeshes together, not each list separately.
    std::size_t indices = p.tri.size();
    for (const auto& s : b.sub) indices += s.size();
    if (b.v.size() + p.v.size() > GltfModel::kMaxVertices || indices > GltfModel::kMaxIndices) {
      return Fail(fmt::format("{}: more than {} vertices or {} indices", what, GltfModel::kMaxVertices,
                              GltfModel::kMaxIndices));
    }
    return Status::Ok();
  }

  // Produces two results from one pass: the mesh asset, with one submesh per primitive and no node
  // transform, and the raw primitives in prims_ for ReadScene to place.
  Result<std::shared_ptr<Mesh>> ReadMesh(int index) {
    const tinygltf::Mesh& src = m_.meshes[static_cast<std::size_t>(index)];
    if (src.primitives.size() > GltfModel::kMaxItems) return Fail(fmt::format("mesh {}: too many primitives", index));
    Builder b;
    // An entry is added even for a mesh without primitives, so positions in prims_ match glTF mesh
    // indices.
    prims_.emplace_back();
    for (std::size_t i = 0; i < src.primitives.size(); ++i) {
      const std::string what = fmt::format("mesh {} primitive {}", index, i);
      const tinygltf::Primitive& p = src.primitives[i];
      // A primitive without a material has a negative index, which passes here and is kept;
      // ReadScene sorts it into its own submesh.
      if (p.material >= static_cast<int>(m_.materials.size()))
        return Fail(fmt::format("{}: material {} does not exist", what, p.material));
      Primitive prim;
      if (Status s = ReadPrimitive(p, what, prim); !s) return s.error();
      if (Status s = Fits(b, prim, fmt::format("mesh {}", index)); !s) return s.error();
      // Must run before the next line, which moves the primitive's lists away.
      Append(prim, Matrix4x4::Identity(), b, i);
      prims_.back().push_back({std::move(prim), p.material});
    }
    return Make(b, src.name.empty() ? fmt::format("mesh {}", index) : src.name);
  }

  // Every node of the default scene (or of scene 0, or every root node when there is no scene),
  // walked without recursion, each mesh placed by its node's world transform.
  Status ReadScene() {
    std::vector<int> roots;
    // Picks the scene the file names, otherwise scene 0 if there is one, otherwise -1 to collect
    // root nodes.
    const int sceneIndex = m_.defaultScene >= 0 ? m_.defaultScene : (m_.scenes.empty() ? -1 : 0);
    if (sceneIndex >= static_cast<int>(m_.scenes.size())) return Fail("the default scene does not exist");
    if (sceneIndex >= 0) {
      roots = m_.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    } else {
      // A node that no other node lists as a child is a root. Child indices out of range are
      // skipped here and reported by the walk if it reaches them.
      std::vector<bool> child(m_.nodes.size(), false);
      for (const auto& n : m_.nodes)
        for (int c : n.children)
          if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
      for (std::size_t i = 0; i < m_.nodes.size(); ++i)
        if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    const std::size_t missing = m_.materials.size();  // the submesh of primitives without a material
    Builder b;
    // In the scene mesh the submesh number is the material index, whichever mesh a primitive came
    // from. All material submeshes exist from the start, even if they stay empty. With 3
    // materials, primitives without one go to submesh 3, which Append creates only when needed.
    b.sub.resize(missing);
    std::vector<bool> seen(m_.nodes.size(), false);
    struct Item {
      int node;
      Matrix4x4 parent;
      int depth;
    };
    std::vector<Item> stack;
    // Pushed in reverse so that the last-in, first-out stack visits them in file order: roots 4
    // and 7 are pushed as 7, 4 and popped as 4, 7. Children are handled the same way below.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, Matrix4x4::Identity(), 1});
    while (!stack.empty()) {
      const Item item = stack.back();
      stack.pop_back();
      if (item.node < 0 || static_cast<std::size_t>(item.node) >= m_.nodes.size())
        return Fail(fmt::format("node {} does not exist", item.node));
      const auto ni = static_cast<std::size_t>(item.node);
      // Allowing each node one visit also guarantees that the walk ends when the children form a
      // cycle.
      if (seen[ni]) return Fail(fmt::format("node {} is reached twice (a cycle or a shared child)", item.node));
      seen[ni] = true;
      if (item.depth > GltfModel::kMaxNodeDepth)
        return Fail(fmt::format("nodes nest deeper than {} levels", GltfModel::kMaxNodeDepth));
      const tinygltf::Node& node = m_.nodes[ni];
      auto local = LocalMatrix(node, item.node);
      if (!local) return local.error();
      // The parent stands on the left, so a point goes through the node's own transform first and
      // then through its ancestors'.
      const Matrix4x4 world = item.parent * local.value();
      if (node.mesh >= 0) {
        if (static_cast<std::size_t>(node.mesh) >= prims_.size())
          return Fail(fmt::format("node {}: mesh {} does not exist", item.node, node.mesh));
        for (const auto& [prim, material] : prims_[static_cast<std::size_t>(node.mesh)]) {
          // Checked for every placement, because several nodes may use one mesh and each use adds
          // another copy of its vertices.
          if (Status s = Fits(b, prim, "the scene"); !s) return s.error();
          Append(prim, world, b, material >= 0 ? static_cast<std::size_t>(material) : missing);
        }
      }
      for (auto c = node.children.rbegin(); c != node.children.rend(); ++c)
        stack.push_back({*c, world, item.depth + 1});
    }
    out_.scene_ = Make(b, "scene");
    return Status::Ok();
  }

  // Gives the node's transform relative to its parent. A full 16-element matrix takes precedence;
  // otherwise translation, rotation and scale are combined, and a part without the expected number
  // of components counts as identity.
  Result<Matrix4x4> LocalMatrix(const tinygltf::Node& node, int index) const {
    Matrix4x4 m;
    if (node.matrix.size() == 16) {
      // glTF stores matrices by column and `m` uses the same layout, so the elements are copied in
      // order.
      for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    } else {
      Vector3 t{0, 0, 0};
      Vector3 s{1, 1, 1};
      double q[4] = {0, 0, 0, 1};
      if (node.translation.size() == 3)
        t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
      if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
      if (node.rotation.size() == 4) std::copy(node.rotation.begin(), node.rotation.end(), q);
      const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
      // The comparison is negated so that a NaN length fails too. Other lengths are accepted and
      // divided out: (0, 0, 0, 2) becomes (0, 0, 0, 1), no rotation.
      if (!(len > 1e-6)) return Fail(fmt::format("node {}: rotation is not a unit quaternion", index));
      const double x = q[0] / len, y = q[1] / len, z = q[2] / len, w = q[3] / len;
      // The rotation matrix of (x, y, z, w), columns scaled, then the translation.
      const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                           2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                           2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
      // `r` lists the rotation column by column, so column c is multiplied by scale component c,
      // which applies scale before rotation. A quarter turn about z gives a first column of (0, 1,
      // 0): x turns into y. Elements 3, 7, 11 and 15 are not written and keep what a
      // default-constructed Matrix4x4 holds.
      const float sc[3] = {s.x, s.y, s.z};
      for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m.m[c * 4 + row] = static_cast<float>(r[c * 3 + row]) * sc[c];
      m.m[12] = t.x;
      m.m[13] = t.y;
      m.m[14] = t.z;
    }
    // Covers both branches, including file values that are doubles too large for a float.
    for (float e : m.m)
      if (!std::isfinite(e)) return Fail(fmt::format("node {}: the transform is not finite", index));
    return m;
  }

  // A texture already built, stored with the image and settings that ReadTexture compares to find
  // it again.
  struct MadeTexture {
    std::size_t image;
    TextureFilter filter;
    TextureWrap wrap;
    bool mipmaps;
    std::shared_ptr<Texture> texture;
  };
  // A primitive kept with its glTF material index, which is negative when it has none.
  struct PlacedPrimitive {
    Primitive prim;
    int material;
  };

  // Both are references held for the reader's whole life; the parsed model and the output model
  // belong to Load.
  const tinygltf::Model& m_;
  GltfModel& out_;
  std::vector<MadeTexture> made_;
  std::vector<std::vector<PlacedPrimitive>> prims_;  // per mesh, in glTF space
};

// Ignores a trailing fragment, so "a/b.glb#mesh/0" counts as a glTF path. The extension is
// compared case-sensitively.
bool GltfModel::IsGltfPath(std::string_view contentPath) {
  const std::string_view file = contentPath.substr(0, contentPath.find('#'));
  return EndsWith(file, ".glb") || EndsWith(file, ".gltf");
}

// Expects the path without a '#' fragment, because it is read as given and its ending selects the
// parser. The model is returned only when every step has succeeded.
Result<std::shared_ptr<GltfModel>> GltfModel::Load(const ContentSource& content, const std::string& contentPath) {
  auto fail = [&](const std::string& what) { return Error{"content.gltf", contentPath + ": " + what}; };
  Result<std::string> bytes = content.Read(contentPath);
  if (!bytes) return fail(bytes.error().message);
  const std::string& b = bytes.value();
  // Comes before the size is narrowed to unsigned int for tinygltf.
  if (b.size() > kMaxFileBytes) return fail(fmt::format("the file is larger than {} bytes", kMaxFileBytes));

  auto model = std::make_shared<GltfModel>();
  model->path_ = contentPath;
  // Images decoded during the parse go straight into the model's own texture list through this
  // context.
  GltfReadContext ctx{&content, &model->textures_};
  tinygltf::TinyGLTF gltf;
  gltf.SetFsCallbacks({&CbFileExists, &CbExpandFilePath, &CbReadWholeFile, &CbWriteWholeFile, &ctx});
  gltf.SetImageLoader(&CbLoadImage, &ctx);
  tinygltf::Model parsed;
  std::string err;
  std::string warn;
  // Relative file names inside the glTF are resolved against this folder.
  const std::string folder = FolderOf(contentPath);
  const auto* data = reinterpret_cast<const unsigned char*>(b.data());
  const auto size = static_cast<unsigned int>(b.size());
  const bool ok = EndsWith(contentPath, ".glb")
                      ? gltf.LoadBinaryFromMemory(&parsed, &err, &warn, data, size, folder)
                      : gltf.LoadASCIIFromString(&parsed, &err, &warn, b.data(), size, folder);
  if (!ok) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    return fail(err.empty() ? std::string("not a readable glTF file") : err);
  }
  // Images named by file: a PNG beside the glTF file, read through the content source.
  for (std::size_t i = 0; i < parsed.images.size() && i < kMaxItems; ++i) {
    const tinygltf::Image& img = parsed.images[i];
    // Skips images that have no file name and those the parse has already decoded, so each
    // remaining one is read once.
    if (img.uri.empty() || (i < model->textures_.size() && model->textures_[i] != nullptr)) continue;
    const std::string path = folder.empty() ? img.uri : folder + "/" + img.uri;
    Result<std::string> png = content.Read(path);
    if (!png) return fail(fmt::format("image {}: {}", i, png.error().message));
    // Only receives the width and height that CbLoadImage writes; the picture itself reaches the
    // model through `ctx`.
    tinygltf::Image scratch;
    std::string imgErr;
    // The size is tested first, so the cast to int in the call is reached only for files within
    // the limit.
    if (png.value().size() > kMaxFileBytes || !CbLoadImage(&scratch, static_cast<int>(i), &imgErr, nullptr, 0, 0,
                                                           reinterpret_cast<const unsigned char*>(png.value().data()),
                                                           static_cast<int>(png.value().size()), &ctx)) {
      while (!imgErr.empty() && imgErr.back() == '\n') imgErr.pop_back();
      return fail(fmt::format("image {} ({}): {}", i, img.uri, imgErr.empty() ? "too large" : imgErr));
    }
  }
  // Created only now that every picture is in place, since ReadMaterial fails on a texture whose
  // image is missing.
  GltfReader reader(parsed, *model);
  if (Status s = reader.Read(); !s) return s.error();
  // The references that name each asset, so content written back finds them again.
  model->scene_->SetContentPath(contentPath);
  // The reference uses the index, as in "a.glb#mesh/0", because glTF names may be repeated; Find
  // accepts exactly this form.
  for (std::size_t i = 0; i < model->meshes_.size(); ++i)
    model->meshes_[i]->SetContentPath(fmt::format("{}#mesh/{}", contentPath, i));
  for (std::size_t i = 0; i < model->materials_.size(); ++i)
    model->materials_[i]->SetContentPath(fmt::format("{}#material/{}", contentPath, i));
  return model;
}

// Resolves the text after '#'. An empty fragment means the whole scene; otherwise the prefix
// selects the list and the rest is an index or a name.
Result<std::shared_ptr<Asset>> GltfModel::Find(std::string_view fragment) const {
  if (fragment.empty()) return std::static_pointer_cast<Asset>(scene_);
  auto pick = [&](auto& list, std::string_view key, const char* kind) -> Result<std::shared_ptr<Asset>> {
    std::size_t index = 0;
    const auto* end = key.data() + key.size();
    // A key counts as an index only if the number takes up all of it; "12a" is searched as a name.
    // With 2 meshes, "mesh/5" fails even if one of them is named "5".
    if (!key.empty() && std::from_chars(key.data(), end, index).ptr == end) {
      if (index < list.size()) return std::static_pointer_cast<Asset>(list[index]);
    } else {
      // When names are repeated, the first match in file order wins.
      for (const auto& item : list)
        if (item->name == key) return std::static_pointer_cast<Asset>(item);
    }
    return Error{"content.gltf", fmt::format("{}: no {} \"{}\"", path_, kind, key)};
  };
  if (fragment.starts_with("mesh/")) return pick(meshes_, fragment.substr(5), "mesh");
  if (fragment.starts_with("material/")) return pick(materials_, fragment.substr(9), "material");
  return Error{"content.gltf", fmt::format("{}: \"#{}\" names neither mesh/... nor material/...", path_, fragment)};
}

}  // namespace host
