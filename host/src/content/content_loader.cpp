/*
 * Turns JSON content into scenes, prefab templates and assets, and fetches glTF assets through a
 * path of their own. A JSON load marks its path with a LoadingGuard, then a FileReader parses the
 * file, builds all objects and reads component fields in a second pass, so references can point
 * anywhere in the file. Reading may call back into the loader for prefabs and assets, which nests
 * another guard and reader. Objects stay staged until TakeRoots, and a reader that ends earlier
 * destroys them. Prefabs and assets are cached once they succeed; scenes are built anew on every
 * load.
 */
#include "host/content/content_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/utf8.h"
#include "host/render/gltf_model.h"

namespace host {

using nlohmann::json;

namespace {

// A failure with the file, the object path and the field it concerns.
struct Failure {
  std::string object;
  std::string field;
  std::string message;
};

// Empty parts are left out, so an asset failure has no object part. A full message reads like
// "a.json: object 'Root/Arm': field 'tag': expected string".
std::string Describe(const std::string& file, const Failure& f) {
  std::string out = file;
  if (!f.object.empty()) out += fmt::format(": object '{}'", f.object);
  if (!f.field.empty()) out += fmt::format(": field '{}'", f.field);
  return out + ": " + f.message;
}

// BuildObject refuses any other key, so a misspelled key fails the file instead of being ignored.
const std::unordered_set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                                     "rotation", "scale", "components", "children", "instance"};

// Where and why `bytes` is not JSON: "line 3, column 9: syntax error ...". Run only on the failure
// path, as a second pass that keeps nothing.
class SyntaxProbe final : public nlohmann::json_sax<json> {
 public:
  // The value callbacks return true to keep the parser going until it reaches the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    position_ = position;
    what_ = e.what();
    // Returning false ends the parse, so the first error is the one that is kept.
    return false;
  }

  std::string Describe(const std::string& bytes) const {
    // The parser counts the failing character in `position` (1-based over the whole text).
    const std::size_t end = std::min(position_ > 0 ? position_ - 1 : 0, bytes.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < end; ++k) {
      if (bytes[k] == '\n') {
        ++line;
        lineStart = k + 1;
      }
    }
    std::string what = what_;
    // Drop the library's "[json.exception.parse_error.101] " tag and its own position.
    if (const auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    if (what.rfind("parse error at line ", 0) == 0) {
      if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    // The last token read may be a cut-off character: the message stays valid UTF-8.
    return ToValidUtf8(fmt::format("line {}, column {}: {}", line, end - lineStart + 1, what));
  }

 private:
  std::size_t position_ = 0;
  std::string what_ = "unknown reason";
};

std::string SyntaxProblem(const std::string& bytes) {
  SyntaxProbe probe;
  // The result is dropped because the caller already knows that the text is broken; the probe
  // holds what is wanted.
  static_cast<void>(json::sax_parse(bytes, &probe));
  return probe.Describe(bytes);
}

}  // namespace

// Reads one file. Objects are staged as templates; the caller promotes or keeps them.
class FileReader final : public ReadContext {
 public:
  FileReader(ContentLoader& loader, std::string file) : loader_(loader), file_(std::move(file)) {}

  ~FileReader() override {
    // Anything still staged belongs to a failed read.
    for (auto& r : staged_) {
      // Get gives null for an object that is already gone. After TakeRoots the list is empty and
      // nothing is destroyed.
      if (GameObject* go = r.Get()) loader_.world_.DestroyImmediate(go);
    }
  }

  const std::string& file() const { return file_; }

  // Reads the file, or parses `text` when given (content made in memory).
  Result<json> Parse(const std::string_view* text = nullptr) {
    std::string bytes;
    if (text != nullptr) {
      bytes.assign(text->data(), text->size());
    } else {
      auto read = loader_.content_.Read(file_);
      // A bad path keeps its own error code; other read failures become content.missing, with the
      // file name added.
      if (!read && read.error().code == "resources.bad_path") return read.error();
      if (!read)
        return Error{"content.missing", fmt::format("{}: cannot read the file ({})", file_, read.error().message)};
      bytes = std::move(read.value());
    }
    // With exceptions switched off, the parser reports bad text as a discarded value, and the
    // slower probe runs just for the message.
    json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded())
      return Error{"content.syntax", fmt::format("{}: not valid JSON ({})", file_, SyntaxProblem(bytes))};
    if (!j.is_object()) return Error{"content.syntax", fmt::format("{}: the top level must be an object", file_)};
    return j;
  }

  // Pass 1: objects and components. Returns the new (staged) root. `depth` counts the objects above
  // this one in the file; the recursion is bounded by kMaxObjectDepth.
  bool BuildObject(const json& j, Transform* parent, const std::string& parentPath, int depth = 0) {
    if (!j.is_object()) return Fail(parentPath, "", "an object entry must be a JSON object");
    if (depth >= ContentLoader::kMaxObjectDepth) {
      return Fail(parentPath, "children",
                  fmt::format("objects nest deeper than {} levels", ContentLoader::kMaxObjectDepth));
    }
    std::string name;
    if (j.contains("name")) {
      if (!j["name"].is_string()) return Fail(parentPath, "name", "expected string");
      name = j["name"].get<std::string>();
    }
    GameObject* go = nullptr;
    std::string path;
    bool isInstance = false;
    if (j.contains("instance")) {
      if (!j["instance"].is_string()) return Fail(parentPath, "instance", "expected a prefab path");
      // This may read another file with a reader of its own. The prefab comes back with its
      // component fields read, so the clone below starts from a finished object.
      auto prefab = loader_.LoadPrefab(j["instance"].get<std::string>());
      if (!prefab) return Fail(parentPath, "instance", prefab.error().message);
      // The whole subtree counts, not just its root, and it counts before the clone is made. A
      // small file with many instances of a large prefab is therefore stopped early.
      if (!CountObjects(CountSubtree(*prefab.value()),
                        Join(parentPath, name.empty() ? prefab.value()->name() : name))) {
        return false;
      }
      go = loader_.world_.CloneHierarchy(*prefab.value(), parent, true);
      // A name in the entry overrides the prefab's; the path is then built from the final name, so
      // failure messages show it.
      if (!name.empty()) go->SetName(name);
      path = Join(parentPath, go->name());
      isInstance = true;
    } else {
      if (name.empty()) return Fail(Join(parentPath, "?"), "name", "every object needs a name");
      if (!CountObjects(1, Join(parentPath, name))) return false;
      // A root starts as a template, outside the scene, and LoadScene promotes it once the whole
      // file has been read. Children are created directly under their parent.
      go = parent != nullptr ? loader_.world_.CreateObject(name, parent) : loader_.world_.CreateTemplate(name);
      path = Join(parentPath, name);
    }
    // Staged before the remaining keys are read, so that a failure further down still gets this
    // root destroyed. Children hang below a staged root and need no entry. The second list serves
    // lookups by path and the final handover.
    if (parent == nullptr) {
      staged_.emplace_back(go);
      roots_.push_back(go);
    }
    for (const auto& [key, value] : j.items()) {
      if (!kObjectKeys.contains(key)) return Fail(path, key, "unknown object key");
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return Fail(path, "tag", "expected string");
      go->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      int layer = 0;
      if (Status s = FieldTraits<int>::Read(layer, j["layer"], *this); !s)
        return Fail(path, "layer", s.error().message);
      // Both ends are allowed; a negative layer or 32 fails the file.
      if (layer < 0 || layer > 31) return Fail(path, "layer", "layers are 0..31");
      go->SetLayer(layer);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return Fail(path, "active", "expected bool");
      go->SetActive(j["active"].get<bool>());
    }
    Transform& t = go->transform();
    if (j.contains("position")) {
      Vector3 p;
      if (Status s = FieldTraits<Vector3>::Read(p, j["position"], *this); !s)
        return Fail(path, "position", s.error().message);
      t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
      Quaternion q;
      if (Status s = FieldTraits<Quaternion>::Read(q, j["rotation"], *this); !s)
        return Fail(path, "rotation", s.error().message);
      t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
      Vector3 sc;
      if (Status s = FieldTraits<Vector3>::Read(sc, j["scale"], *this); !s)
        return Fail(path, "scale", s.error().message);
      t.SetLocalScale(sc);
    }
    if (j.contains("components")) {
      const json& comps = j["components"];
      if (!comps.is_array()) return Fail(path, "components", "expected a list of components");
      for (const json& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          return Fail(path, "components", "every component needs a \"type\"");
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = Types().Find(typeName);
        if (type == nullptr || type->kind() != TypeInfo::Kind::Component) {
          return Fail(path, "type", fmt::format("unknown component type \"{}\"", typeName));
        }
        // On a prefab instance, an entry of a type the instance has already sets fields of that
        // component (the first of the type); other entries add components.
        Component* c = nullptr;
        // Comparing type addresses asks for exactly this type, so a component of a derived type
        // does not match. The list is looked up again for every entry and thus includes components
        // added by earlier entries.
        if (isInstance) {
          for (const auto& existing : go->components()) {
            if (&existing->type() == type) {
              c = existing.get();
              break;
            }
          }
        }
        if (c != nullptr) {
          // Fields wait for the second pass, because they may refer to objects that are built
          // later. The entry is kept as a pointer into the parsed JSON, so the caller must keep
          // that JSON alive and unchanged until ReadComponentFields is done.
          pendingFields_.push_back({c, &cj, path, false});
          continue;
        }
        // Tested after the search above, as the check matters just for components that have to be
        // created.
        if (type->IsAbstract()) return Fail(path, "type", fmt::format("{} is abstract", typeName));
        c = go->AddComponent(*type);
        if (c == nullptr) return Fail(path, "type", fmt::format("cannot create {}", typeName));
        pendingFields_.push_back({c, &cj, path, true});
      }
    }
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array()) return Fail(path, "children", "expected a list of objects");
      for (const json& cj : ch) {
        // An instance can have children as well; they are added under the clone, next to those
        // from the prefab.
        if (!BuildObject(cj, &go->transform(), path, depth + 1)) return false;
      }
    }
    return true;
  }

  // Pass 2: component fields, once every object of the file exists.
  bool ReadComponentFields() {
    for (const PendingFields& p : pendingFields_) {
      const TypeInfo& type = p.component->type();
      for (const auto& [key, value] : p.data->items()) {
        // "type" was used up in the first pass, and "enabled" is a switch on the component itself,
        // so neither is looked up as a field.
        if (key == "type") continue;
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(p.path, key, "expected bool");
          p.component->SetEnabled(value.get<bool>());
          continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (f == nullptr) return Fail(p.path, key, fmt::format("{} has no field of this name", type.name()));
        if (Status s = f->read(*p.component, value, *this); !s) {
          return Fail(p.path, key, fmt::format("{} ({} of {})", s.error().message, f->typeName, type.name()));
        }
      }
    }
    // Once every entry is read: an instance may set a field in a later entry of the same type.
    for (const PendingFields& p : pendingFields_) {
      // An instance's component came from its prefab, which was checked when it loaded; only what
      // this file set (to null, say) is checked again.
      if (!CheckRequired(*p.component, p.component->type(), *p.data, p.added, p.path)) return false;
    }
    return true;
  }

  // Takes the place of both passes for an asset file, which builds no objects. The asset is
  // checked as newly made, so every required field has to be in the file.
  bool ReadAssetFields(Asset& asset, const TypeInfo& type, const json& j) {
    for (const auto& [key, value] : j.items()) {
      if (key == "asset") continue;
      const FieldInfo* f = type.FindField(key);
      if (f == nullptr) return Fail("", key, fmt::format("{} has no field of this name", type.name()));
      if (Status s = f->read(asset, value, *this); !s) {
        return Fail("", key, fmt::format("{} ({} of {})", s.error().message, f->typeName, type.name()));
      }
    }
    return CheckRequired(asset, type, j, true, "");
  }

  // Finds the object first, in a prefab or in this file, and then picks what the field's kind asks
  // for: the object, its transform or one of its components. "component" is accepted for the last
  // kind alone.
  Result<Object*> ResolveReference(const json& ref, RefKind kind,
                                   const std::function<bool(Object*)>& accepts) override {
    if (!ref.is_object()) return Err("a reference is null or {\"object\": path} or {\"prefab\": path}");
    for (const auto& [key, value] : ref.items()) {
      if (key != "object" && key != "prefab" && key != "component") return Err("unknown reference key \"" + key + "\"");
      if (!value.is_string()) return Err("reference key \"" + key + "\" must be a string");
    }
    GameObject* go = nullptr;
    if (ref.contains("prefab")) {
      auto prefab = loader_.LoadPrefab(ref["prefab"].get<std::string>());
      if (!prefab) return prefab.error();
      go = prefab.value();
      if (ref.contains("object")) {
        const std::string sub = ref["object"].get<std::string>();
        // The path starts with the prefab root's own name: "Root/Arm" finds Arm below a prefab
        // whose root is called Root.
        go = FindIn({go}, sub);
        if (go == nullptr)
          return Err("no object \"" + sub + "\" in prefab \"" + ref["prefab"].get<std::string>() + "\"");
      }
    } else if (ref.contains("object")) {
      // Asset files never call BuildObject, so they have no roots and nothing of their own to
      // point at.
      if (roots_.empty()) return Err("an asset can reference prefabs and assets only");
      const std::string p = ref["object"].get<std::string>();
      go = FindIn(roots_, p);
      if (go == nullptr) return Err("no object \"" + p + "\" in this file");
    } else {
      return Err("a reference needs \"object\" or \"prefab\"");
    }
    switch (kind) {
      case RefKind::GameObject:
        if (ref.contains("component")) return Err("a scene-object reference takes no \"component\"");
        return static_cast<Object*>(go);
      case RefKind::Transform:
        if (ref.contains("component")) return Err("a transform reference takes no \"component\"");
        return static_cast<Object*>(&go->transform());
      case RefKind::Component:
        break;
    }
    const std::string want = ref.contains("component") ? ref["component"].get<std::string>() : "";
    for (const auto& c : go->components()) {
      if (!want.empty()) {
        const TypeInfo* t = Types().Find(want);
        if (t == nullptr) return Err("unknown component type \"" + want + "\"");
        // IsA lets a derived component satisfy the wanted type. Among several matches the first
        // one that the field accepts is taken, in the order of the object's list.
        if (!c->type().IsA(*t)) continue;
      }
      if (accepts(c.get())) return static_cast<Object*>(c.get());
    }
    return Err(fmt::format("object \"{}\" has no component{} of the field's type", go->name(),
                           want.empty() ? "" : " " + want));
  }

  Result<std::shared_ptr<Asset>> LoadAsset(const std::string& contentPath) override {
    return loader_.LoadAsset(contentPath);
  }

  // Hands the staged roots over: the reader will no longer destroy them.
  std::vector<GameObject*> TakeRoots() {
    // Must happen before the roots are promoted or cached; otherwise the destructor would destroy
    // objects that are in use.
    staged_.clear();
    return std::move(roots_);
  }

  Error error() const { return Error{"content.invalid", Describe(file_, failure_)}; }

 private:
  // One component entry held back for the second pass. Both pointers are borrowed: the component
  // belongs to its object and the data to the caller's parsed JSON.
  struct PendingFields {
    Component* component;
    const json* data;
    std::string path;
    bool added;  // made from this entry, not an instance's component the entry sets fields of
  };

  // Every required field of `type` is given in `data` (when the component was made from it) and,
  // for references and assets, points at something.
  bool CheckRequired(const Object& o, const TypeInfo& type, const json& data, bool added, const std::string& path) {
    for (const FieldInfo* f : type.AllFields()) {
      if (!f->required) continue;
      const bool given = data.contains(f->name);
      // A missing field is a failure for a component made from this entry and is passed over for
      // one that came with an instance. A field that is given but empty fails in both cases. Where
      // a field has no holds test, being given is enough.
      if (!given && !added) continue;
      if (!given || (f->holds && !f->holds(o))) return Fail(path, f->name, "required");
    }
    return true;
  }

  // Roots have an empty parent path and get no leading slash: Join("", "Root") is "Root", and
  // Join("Root", "Arm") is "Root/Arm".
  static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

  // Adds `n` objects to those this file makes; more than kMaxObjectsPerFile fails the file before
  // they are made.
  bool CountObjects(std::size_t n, const std::string& path) {
    made_ += n;
    if (made_ <= ContentLoader::kMaxObjectsPerFile) return true;
    return Fail(path, "", fmt::format("the file makes more than {} objects", ContentLoader::kMaxObjectsPerFile));
  }

  // Counts the root too. It walks with its own stack instead of recursion, so the depth of the
  // hierarchy does not use up the call stack.
  static std::size_t CountSubtree(const GameObject& root) {
    std::size_t n = 0;
    std::vector<const Transform*> stack{&root.transform()};
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      ++n;
      for (const Transform* c : t->children()) stack.push_back(c);
    }
    return n;
  }

  // Splits at the first slash: for "Root/Arm/Hand" it looks for a root named Root and asks it for
  // "Arm/Hand". Roots may share a name, so when one lacks the rest of the path the search goes on
  // with the next.
  static GameObject* FindIn(const std::vector<GameObject*>& roots, const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  static Error Err(std::string message) { return Error{"content.reference", std::move(message)}; }

  bool Fail(const std::string& object, const std::string& field, std::string message) {
    // The first failure wins, which keeps the innermost cause when callers fail in turn. The false
    // result lets callers write "return Fail(...)".
    if (failure_.message.empty()) failure_ = Failure{object, field, std::move(message)};
    return false;
  }

  ContentLoader& loader_;
  std::string file_;
  // Held as Ref, so the destructor can tell when an object is gone already.
  std::vector<Ref<GameObject>> staged_;
  std::vector<GameObject*> roots_;
  std::vector<PendingFields> pendingFields_;
  std::size_t made_ = 0;  // objects this file has made, its prefab instances' included
  Failure failure_;
};

ContentLoader::ContentLoader(World& world, const ContentSource& content) : world_(world), content_(content) {}

ContentLoader::~ContentLoader() = default;

namespace {

// Marks a file as being read for the lifetime of the guard.
class LoadingGuard {
 public:
  LoadingGuard(std::unordered_set<std::string>& set, const std::string& path) : set_(set), path_(path) {
    // The depth is tested before the path is marked. With kMaxFileNesting files already being
    // read, one more is refused.
    tooDeep_ = set_.size() >= static_cast<std::size_t>(ContentLoader::kMaxFileNesting);
    // Too deep counts as a cycle too, so callers ask tooDeep() first to report the right error.
    cycle_ = tooDeep_ || !set_.insert(path).second;
  }
  ~LoadingGuard() {
    // On a cycle the mark belongs to an outer guard, and erasing it would let the same file be
    // entered again while it is still being read.
    if (!cycle_) set_.erase(path_);
  }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
  bool cycle() const { return cycle_; }
  // Refused before it was marked: too many files are being read inside one another.
  bool tooDeep() const { return tooDeep_; }
  Error TooDeepError() const {
    return Error{"content.nesting",
                 fmt::format("{}: files refer to files more than {} deep", path_, ContentLoader::kMaxFileNesting)};
  }

 private:
  std::unordered_set<std::string>& set_;
  std::string path_;
  bool cycle_ = false;
  bool tooDeep_ = false;
};

}  // namespace

Result<std::vector<GameObject*>> ContentLoader::LoadScene(const std::string& contentPath) {
  return LoadSceneFrom(contentPath, nullptr);
}

// No file is read: the name stands in for the path in messages and in the check for cycles.
Result<std::vector<GameObject*>> ContentLoader::LoadSceneText(const std::string& name, std::string_view text) {
  return LoadSceneFrom(name, &text);
}

Result<std::vector<GameObject*>> ContentLoader::LoadSceneFrom(const std::string& contentPath,
                                                              const std::string_view* text) {
  // Declared before the reader, so the path stays marked until the reader has cleaned up.
  LoadingGuard guard(loading_, contentPath);
  if (guard.tooDeep()) return guard.TooDeepError();
  if (guard.cycle()) return Error{"content.cycle", contentPath + ": the file refers to itself"};
  FileReader reader(*this, contentPath);
  auto parsed = reader.Parse(text);
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  // "scene" is accepted as a key, but its value is not used here.
  for (const auto& [key, value] : j.items()) {
    if (key != "scene" && key != "objects") {
      return Error{"content.invalid",
                   fmt::format("{}: unknown top-level key \"{}\" of a scene file", contentPath, key)};
    }
  }
  if (!j.contains("objects") || !j["objects"].is_array()) {
    return Error{"content.invalid", contentPath + ": a scene file needs an \"objects\" list"};
  }
  for (const json& o : j["objects"]) {
    // All roots are built before any field is read, so an object can refer to one that comes later
    // in the list. Leaving early makes the reader destroy what was built so far.
    if (!reader.BuildObject(o, nullptr, "")) return reader.error();
  }
  if (!reader.ReadComponentFields()) return reader.error();
  std::vector<GameObject*> roots = reader.TakeRoots();
  World::Batch batch(world_);
  // Reached after everything has been read, so a broken file puts none of its objects into the
  // scene.
  for (GameObject* r : roots) world_.PromoteToScene(r, nullptr);
  return roots;
}

Result<GameObject*> ContentLoader::LoadPrefab(const std::string& contentPath) {
  if (auto it = prefabs_.find(contentPath); it != prefabs_.end()) {
    // The cache holds a Ref, and the template may have been destroyed since. Such an entry is
    // dropped and the file is read again.
    if (GameObject* go = it->second.Get()) return go;
    prefabs_.erase(it);
  }
  // Comes after the cache lookup, because a cached prefab is complete. One that contains itself is
  // not cached yet while it is being read, so it ends up here.
  LoadingGuard guard(loading_, contentPath);
  if (guard.tooDeep()) return guard.TooDeepError();
  if (guard.cycle()) return Error{"content.cycle", contentPath + ": the prefab contains itself"};
  FileReader reader(*this, contentPath);
  auto parsed = reader.Parse();
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  if (j.size() != 1 || !j.contains("prefab")) {
    return Error{"content.invalid", contentPath + ": a prefab file is {\"prefab\": object}"};
  }
  if (!reader.BuildObject(j["prefab"], nullptr, "")) return reader.error();
  if (!reader.ReadComponentFields()) return reader.error();
  // BuildObject was called once without a parent, so there is exactly one root. It stays a
  // template, shared by all who ask for this path; instances are clones of it.
  GameObject* root = reader.TakeRoots().front();
  prefabs_[contentPath] = root;
  return root;
}

Result<std::shared_ptr<Asset>> ContentLoader::LoadAsset(const std::string& contentPath) {
  if (auto it = assets_.find(contentPath); it != assets_.end()) return it->second;
  // Ahead of the guard, since this path uses no FileReader and does not lead back into the loader.
  if (GltfModel::IsGltfPath(contentPath)) return LoadGltfAsset(contentPath);
  LoadingGuard guard(loading_, contentPath);
  if (guard.tooDeep()) return guard.TooDeepError();
  if (guard.cycle()) return Error{"content.cycle", contentPath + ": the asset refers to itself"};
  FileReader reader(*this, contentPath);
  auto parsed = reader.Parse();
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  if (!j.contains("asset") || !j["asset"].is_string()) {
    return Error{"content.invalid", contentPath + ": an asset file needs \"asset\": \"TypeName\""};
  }
  const std::string typeName = j["asset"].get<std::string>();
  const TypeInfo* type = Types().Find(typeName);
  // The kind test is what makes the cast to Asset below valid. Create needs a type that is not
  // abstract.
  if (type == nullptr || type->kind() != TypeInfo::Kind::Asset || type->IsAbstract()) {
    return Error{"content.invalid", fmt::format("{}: field 'asset': unknown asset type \"{}\"", contentPath, typeName)};
  }
  std::unique_ptr<Object> made = type->Create();
  std::shared_ptr<Asset> asset(static_cast<Asset*>(made.release()));
  asset->SetContentPath(contentPath);
  if (!reader.ReadAssetFields(*asset, *type, j)) return reader.error();
  // Runs once the fields are set, so OnLoaded can work from them. The asset is cached after it
  // succeeds, and a failed one is therefore read again on the next request.
  if (Status s = asset->OnLoaded(content_); !s) return Error{"content.invalid", contentPath + ": " + s.error().message};
  assets_[contentPath] = asset;
  return asset;
}

// A glTF file is read once, on its first reference; every mesh and material of it stays cached
// under its full reference ("x.glb", "x.glb#mesh/Body", "x.glb#material/0").
Result<std::shared_ptr<Asset>> ContentLoader::LoadGltfAsset(const std::string& contentPath) {
  // "x.glb#mesh/Body" splits into the file "x.glb" and the part "mesh/Body". Without a hash,
  // substr takes the whole path as the file and Find gets an empty name.
  const auto hash = contentPath.find('#');
  const std::string file = contentPath.substr(0, hash);
  auto it = models_.find(file);
  if (it == models_.end()) {
    auto model = GltfModel::Load(content_, file);
    // A failed load leaves no entry in models_, so the next reference tries the file again.
    if (!model) return model.error();
    it = models_.emplace(file, std::move(model.value())).first;
  }
  auto found =
      it->second->Find(hash == std::string::npos ? std::string_view() : std::string_view(contentPath).substr(hash + 1));
  if (!found) return found.error();
  assets_[contentPath] = found.value();
  return found.value();
}

}  // namespace host
