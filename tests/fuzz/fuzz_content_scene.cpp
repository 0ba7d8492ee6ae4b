// Feeds arbitrary bytes to the scene loader as a scene file, then runs a frame of what loaded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "demo_components.h"
#include "host/content/content_loader.h"
#include "host/scene/world.h"

namespace {

enum class Kind { A = 0, B = 1 };

// Offers fields of many kinds, so that mutated scene text can reach the parsing of each: numbers,
// text, vector, rotation, colour, enum, lists, and references to an object, a Transform and its
// own type.
class Probe : public host::Component {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  host::Vector3 offset;
  host::Quaternion turn;
  host::Color tint;
  Kind kind = Kind::A;
  host::Ref<host::GameObject> other;
  host::Ref<host::Transform> place;
  host::Ref<Probe> peer;
  std::vector<host::Ref<Probe>> peers;
  std::vector<float> values;
  static void Describe(host::TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count);
    t.Field("speed", &Probe::speed);
    t.Field("label", &Probe::label);
    t.Field("offset", &Probe::offset);
    t.Field("turn", &Probe::turn);
    t.Field("tint", &Probe::tint);
    t.Field("kind", &Probe::kind);
    t.Field("other", &Probe::other);
    t.Field("place", &Probe::place);
    t.Field("peer", &Probe::peer);
    t.Field("peers", &Probe::peers);
    t.Field("values", &Probe::values);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser runs the registration once per process, at the first input.
  static const bool ready = [] {
    demo::RegisterDemoComponents();
    host::Types().Register<Probe>("Probe");
    return true;
  }();
  (void)ready;
  // A new world per input keeps one scene from affecting the next. The loader is declared last, so
  // it is destroyed before the world and folder it was given.
  host::World world;
  host::FolderContentSource folder(STAMP_FUZZ_CONTENT_DIR);
  host::ContentLoader loader(world, folder);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto loaded = loader.LoadSceneText("fuzz.scene.json", text);
  if (loaded) world.Step(0.05);
  return 0;
}
