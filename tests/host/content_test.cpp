// Content loading: scenes, prefabs and assets from JSON, references, and all-or-nothing failures.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/content/content_loader.h"
#include "host/content/type_registry.h"
#include "host/core/utf8.h"
#include "host/scene/world.h"

namespace {

using host::Ref;

// The numeric values must agree with the pairs in the EnumNames<Mood> specialization below,
// because content spells a mood as text and the loader needs that table to turn "Angry" into 1.
enum class Mood { Calm = 0, Angry = 1 };

// Carries a field of each kind the tests load: numbers, text, vector, colour, enum, object and
// component references, and a list. The defaults are distinctive, so a test can tell a value that
// was loaded or copied from a prefab (count 3) from one left untouched (count 1).
class Holder : public host::Component {
 public:
  int count = 1;
  float speed = 2.5f;
  int laps = 3;  // bounded 1..100
  std::string label = "none";
  host::Vector3 offset;
  host::Color tint = host::Color::White();
  Mood mood = Mood::Calm;
  Ref<host::GameObject> other;
  Ref<host::Transform> place;
  Ref<Holder> peer;
  std::vector<int> numbers;
  // Static, so Holders on different objects append to one list and the order between objects
  // becomes visible. It is not owned: a test points it at a local vector, and null turns logging
  // off.
  static std::vector<std::string>* log;
  void Awake() override {
    if (log) log->push_back("Awake " + gameObject().name());
  }
  void Start() override {
    if (log) log->push_back("Start " + gameObject().name());
  }
  // Binds JSON keys to members. A key with no entry here is an error for the loader, as the
  // "cuont" case checks, so a new member has to be added here before content can set it. The log
  // pointer is left out on purpose of content's reach.
  static void Describe(host::TypeBuilder<Holder>& t) {
    t.Field("count", &Holder::count);
    t.Field("speed", &Holder::speed);
    // The bounds are inclusive in the message the loader gives: laps 0 fails with "0 is outside
    // 1..100". The default of 3 lies inside them.
    t.Field("laps", &Holder::laps).Range(1, 100);
    t.Field("label", &Holder::label);
    t.Field("offset", &Holder::offset);
    t.Field("tint", &Holder::tint);
    t.Field("mood", &Holder::mood);
    t.Field("other", &Holder::other);
    t.Field("place", &Holder::place);
    t.Field("peer", &Holder::peer);
    t.Field("numbers", &Holder::numbers);
  }
};
std::vector<std::string>* Holder::log = nullptr;

// Takes fields and logging from Holder and differs only in its order value. Holder sets none, and
// the creation-order test relies on -50 putting this type's Awake and Start ahead of a plain
// Holder's.
class EarlyHolder : public Holder {
 public:
  static void Describe(host::TypeBuilder<EarlyHolder>& t) { t.Order(-50); }
};

class Spawner : public host::Component {
 public:
  Ref<host::GameObject> prefab;
  // Points at a component inside a prefab, so its JSON needs two parts: "prefab" for the file and
  // "object" for the path within it, such as "Cell/Inner".
  Ref<Holder> prefabHolder;
  static void Describe(host::TypeBuilder<Spawner>& t) {
    t.Field("prefab", &Spawner::prefab);
    t.Field("prefabHolder", &Spawner::prefabHolder);
  }
};

class LevelEntry : public host::Asset {
 public:
  std::string title;
  Ref<host::GameObject> prefab;
  static void Describe(host::TypeBuilder<LevelEntry>& t) {
    t.Field("title", &LevelEntry::title);
    t.Field("prefab", &LevelEntry::prefab);
  }
};

class LevelList : public host::Asset {
 public:
  // The entries are shared pointers, so two list items naming the same file can hold the very same
  // asset. The caching test compares the pointers to prove that.
  std::vector<std::shared_ptr<LevelEntry>> levels;
  static void Describe(host::TypeBuilder<LevelList>& t) { t.Field("levels", &LevelList::levels); }
};

// Required fields: a reference that must point at something, a value that must be given.
class Needy : public host::Component {
 public:
  Ref<host::Transform> target;
  // Zero is also an acceptable loaded value: Required asks that content gives the field, not that
  // it differs from the default.
  int count = 0;
  Ref<host::GameObject> extra;  // optional
  static void Describe(host::TypeBuilder<Needy>& t) {
    t.Field("target", &Needy::target).Required();
    t.Field("count", &Needy::count).Required();
    t.Field("extra", &Needy::extra);
  }
};

// Declares nothing itself. It exists to show that the Required marks on Needy's fields still apply
// to a type registered with Needy as its base.
class NeedyChild : public Needy {};

class Chapter : public host::Asset {
 public:
  // A required asset link rather than an object reference, so the same rule is tested for a shared
  // pointer: both a missing key and an explicit null must fail.
  std::shared_ptr<LevelEntry> first;
  static void Describe(host::TypeBuilder<Chapter>& t) { t.Field("first", &Chapter::first).Required(); }
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the primary template, so it
// cannot sit inside the unnamed namespace. That is why the unnamed namespace is closed above and
// opened again below.
template <>
struct host::EnumNames<Mood> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Calm", 0}, {"Angry", 1}}; }
};

namespace {

class ContentTest : public ::testing::Test {
 protected:
  // Runs before each test, so the same registrations are repeated within one process and must be
  // harmless when repeated. The second template argument names the base, through which EarlyHolder
  // gets Holder's fields and NeedyChild gets Needy's.
  void SetUp() override {
    host::Types().Register<Holder>("Holder");
    host::Types().Register<EarlyHolder, Holder>("EarlyHolder");
    host::Types().Register<Spawner>("Spawner");
    host::Types().Register<LevelEntry>("LevelEntry");
    host::Types().Register<LevelList>("LevelList");
    host::Types().Register<Needy>("Needy");
    host::Types().Register<NeedyChild, Needy>("NeedyChild");
    host::Types().Register<Chapter>("Chapter");
    // The test's own name keeps the directories of different tests apart. For a parameterised test
    // that name contains a slash, so root_ lies one level deeper, which create_directories copes
    // with.
    root_ = std::filesystem::temp_directory_path() /
            ("content_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left if it ended before TearDown; a stale file could
    // otherwise satisfy a reference that should fail.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override {
    // The vector was local to the test body and is already gone, while world_ and its components
    // live until the fixture is destroyed. Without the reset, a later Awake or Start would write
    // through a dangling pointer.
    Holder::log = nullptr;
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& path, const std::string& text) {
    const auto p = root_ / path;
    // Lets a test write "p/cell.json" without making the folder first; opening the stream would
    // not create it.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader can read the whole file straight away.
    std::ofstream(p) << text;
  }
  std::filesystem::path root_;
  host::World world_;
};

// Object A names B and B/C before either appears in the file, so this passes only if references
// are resolved after the objects exist. Paths are object names joined by slashes, starting at a
// root.
TEST_F(ContentTest, SceneFieldsAndReferencesResolveInsideTheFile) {
  Write("s.json", R"({"scene": "S", "objects": [
    {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Player", "layer": 4,
     "components": [{"type": "Holder", "count": 7, "speed": 0.5, "label": "hi", "offset": [1, 0, -1],
                     "tint": "#FF000080", "mood": "Angry", "numbers": [3, 1, 2],
                     "other": {"object": "B"}, "place": {"object": "B/C"}, "peer": {"object": "B/C"}}]},
    {"name": "B", "children": [{"name": "C", "active": false, "components": [{"type": "Holder", "enabled": false}]}]}
  ]})");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  auto r = loader.LoadScene("s.json");
  ASSERT_TRUE(r) << r.error().message;
  // Only roots are returned: A and B. C is a child of B and has to be reached through B's
  // transform.
  ASSERT_EQ(r.value().size(), 2u);
  host::GameObject* a = r.value()[0];
  auto* h = a->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 7);
  EXPECT_FLOAT_EQ(h->speed, 0.5f);
  EXPECT_EQ(h->label, "hi");
  EXPECT_TRUE(h->offset == host::Vector3(1, 0, -1));
  // The last two hex digits are alpha: 0x80 is 128, and 128/255 is about 0.502, hence the
  // tolerance.
  EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-3);
  EXPECT_EQ(h->mood, Mood::Angry);
  EXPECT_EQ(h->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(a->transform().position() == host::Vector3(1, 2, 3));
  // Rotation is given in degrees. A quarter turn about Y takes the forward axis to the right,
  // which also pins down the direction of the turn.
  EXPECT_TRUE(a->transform().forward() == host::Vector3::Right());
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->layer(), 4);
  host::GameObject* b = r.value()[1];
  host::GameObject& c = b->transform().GetChild(0)->gameObject();
  EXPECT_EQ(h->other.Get(), b);
  EXPECT_EQ(h->place.Get(), &c.transform());
  EXPECT_EQ(h->peer.Get(), c.GetComponent<Holder>());
  EXPECT_FALSE(c.activeSelf());
  EXPECT_FALSE(c.GetComponent<Holder>()->enabled());
  // No Step has been called, so Awake must already have run within LoadScene.
  EXPECT_TRUE(h->hasAwoken());
}

TEST_F(ContentTest, PrefabsInstancesAndAssetsAreLoadedOnceAndCached) {
  Write("p/cell.json", R"({"prefab": {"name": "Cell", "components": [{"type": "Holder", "count": 3, "peer": {"object": "Cell/Inner"}}],
    "children": [{"name": "Inner", "components": [{"type": "Holder", "count": 4}]}]}})");
  Write("levels/one.json", R"({"asset": "LevelEntry", "title": "One", "prefab": {"prefab": "p/cell.json"}})");
  Write("levels/list.json", R"({"asset": "LevelList", "levels": ["levels/one.json", {"asset": "levels/one.json"}]})");
  Write("s.json", R"({"scene": "S", "objects": [
    {"instance": "p/cell.json", "name": "Cell A", "position": [5, 0, 0]},
    {"instance": "p/cell.json", "name": "Cell B", "components": [{"type": "Holder", "label": "over"}, {"type": "Spawner"}]},
    {"name": "Spawn", "components": [{"type": "Spawner", "prefab": {"prefab": "p/cell.json"},
                                       "prefabHolder": {"prefab": "p/cell.json", "object": "Cell/Inner"}}]}
  ]})");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  auto r = loader.LoadScene("s.json");
  ASSERT_TRUE(r) << r.error().message;
  host::GameObject* inst = r.value()[0];
  EXPECT_EQ(inst->name(), "Cell A");
  EXPECT_TRUE(inst->activeInHierarchy());
  auto* h = inst->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  // The instance's internal reference points into the instance, not into the prefab.
  EXPECT_EQ(h->peer.Get(), inst->transform().GetChild(0)->gameObject().GetComponent<Holder>());

  // Overrides set fields of the instance's own component and keep the rest; new types are added.
  host::GameObject* overridden = r.value()[1];
  // The override names a type the prefab already has, so it must be merged into that component. A
  // count of 2 would mean a second Holder had been added beside it.
  ASSERT_EQ(overridden->GetComponents<Holder>().size(), 1u);
  EXPECT_EQ(overridden->GetComponent<Holder>()->label, "over");
  EXPECT_EQ(overridden->GetComponent<Holder>()->count, 3);
  EXPECT_NE(overridden->GetComponent<Spawner>(), nullptr);
  EXPECT_EQ(overridden->GetComponent<Holder>()->peer.Get(),
            overridden->transform().GetChild(0)->gameObject().GetComponent<Holder>());

  auto* spawner = r.value()[2]->GetComponent<Spawner>();
  auto prefab = loader.LoadPrefab("p/cell.json");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(spawner->prefab.Get(), prefab.value());
  EXPECT_TRUE(prefab.value()->isTemplate());
  EXPECT_FALSE(prefab.value()->GetComponent<Holder>()->hasAwoken());
  EXPECT_EQ(spawner->prefabHolder->count, 4);
  // Two instances with a Holder on Cell and one on Inner give 2 x 2 = 4. The prefab's own two are
  // left out, and Spawn has none.
  EXPECT_EQ(world_.FindObjectsOfType<Holder>().size(), 4u) << "templates are not part of the scene";

  auto list = loader.Load<LevelList>("levels/list.json");
  ASSERT_TRUE(list) << list.error().message;
  ASSERT_EQ(list.value()->levels.size(), 2u);
  // One entry was written as a bare path and the other as an object with an "asset" key. Equal
  // pointers show that both forms lead to a single cached asset.
  EXPECT_EQ(list.value()->levels[0], list.value()->levels[1]);
  EXPECT_EQ(list.value()->levels[0]->title, "One");
  EXPECT_EQ(list.value()->levels[0]->prefab.Get(), prefab.value());
}

// Holds raw pointers, so the text must outlive the test run. Literals do, and NestedScene returns
// text from a static string for the same reason.
struct BadCase {
  const char* name;
  const char* scene;
  const char* expected;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// A scene whose one object holds `depth` levels of children.
const char* NestedScene(int depth) {
  // Static so that the returned pointer stays valid after the call. A second call would overwrite
  // the text of the first, so the case list can use this function only once.
  static std::string text;
  text = R"({"objects": [{"name": "n")";
  for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "n")";
  // Each pass closes one child object and its array. For depth 1 the result is {"objects":
  // [{"name": "n", "children": [{"name": "n"}]}]}: the root plus one level of children, so a depth
  // equal to the limit goes one level past it.
  for (int i = 0; i < depth; ++i) text += "}]";
  text += "}]}";
  return text.c_str();
}

// Prefabs p/chain<i>.json, each an instance of the next, 40 files deep.
constexpr int kPrefabChain = 40;

class BadContentTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, FailsWithFileObjectAndFieldAndLoadsNothing) {
  Write("p/ok.json", R"({"prefab": {"name": "Ok", "components": [{"type": "Holder"}]}})");
  Write("p/loop.json", R"({"prefab": {"name": "Loop", "children": [{"instance": "p/loop.json"}]}})");
  // Files 0 to 39 each point to the next, and file 40 is written below as a plain end. With no
  // link missing, the chain can fail only for being too deep. Doubled braces are literal braces to
  // fmt.
  for (int i = 0; i < kPrefabChain; ++i) {
    Write(fmt::format("p/chain{}.json", i),
          fmt::format(R"({{"prefab": {{"name": "C{}", "children": [{{"instance": "p/chain{}.json"}}]}}}})", i, i + 1));
  }
  Write(fmt::format("p/chain{}.json", kPrefabChain), R"({"prefab": {"name": "End"}})");
  Write("bad.json", GetParam().scene);
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  const std::size_t before = world_.objectCount();
  std::vector<std::string> log;
  Holder::log = &log;
  auto r = loader.LoadScene("bad.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find(GetParam().expected), std::string::npos) << r.error().message;
  // Searching backwards from position 0 can match only at the start, so the message has to begin
  // with the file's name.
  EXPECT_EQ(r.error().message.rfind("bad.json", 0), 0u) << r.error().message;
  // The bad_utf8 case puts a 0xFF byte in the scene. An error that quoted it unchanged would
  // itself be ill-formed text.
  EXPECT_TRUE(host::IsValidUtf8(r.error().message)) << r.error().message;
  EXPECT_TRUE(log.empty()) << "no creation step may run for a failed load";
  // Prefabs loaded on the way may stay cached; nothing else stays.
  const std::size_t cached = loader.LoadPrefab("p/ok.json") ? 1 : 0;
  // Asking for p/ok.json adds its single object, or finds it already cached, so the allowance
  // covers it either way. One further object is tolerated for other prefabs cached on the way.
  EXPECT_LE(world_.objectCount(), before + cached + 1);
  EXPECT_TRUE(world_.rootObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentTest,
    ::testing::Values(
        BadCase{"misspelt_field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "cuont": 1}]}]}]})",
                "object 'A/B': field 'cuont': Holder has no field"},
        BadCase{"wrong_type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "many"}]}]})",
                "object 'A': field 'count': expected int"},
        BadCase{"int_out_of_range", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 4294967296}]}]})",
                "field 'count': int out of 32-bit range"},
        BadCase{"unknown_enum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mood": "Sleepy"}]}]})",
                "field 'mood': unknown enum value"},
        BadCase{"unknown_type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "field 'type': unknown component type \"Nope\""},
        BadCase{"missing_reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "other": {"object": "Z"}}]}]})",
                "field 'other': no object \"Z\""},
        BadCase{"reference_wrong_component", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": {"object": "B"}}]}, {"name": "B"}]})",
                "field 'peer': object \"B\" has no component"},
        BadCase{"bad_vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "object 'A': field 'position'"},
        BadCase{"unknown_object_key", R"({"objects": [{"name": "A", "colour": 1}]})", "object 'A': field 'colour'"},
        BadCase{"missing_name", R"({"objects": [{"components": []}]})", "field 'name'"},
        BadCase{"bad_layer", R"({"objects": [{"name": "A", "layer": 40}]})", "field 'layer'"},
        BadCase{"prefab_cycle", R"({"objects": [{"instance": "p/loop.json"}]})", "contains itself"},
        BadCase{"escaping_path", R"({"objects": [{"instance": "../outside.json"}]})", "field 'instance'"},
        BadCase{"late_failure_after_good_objects",
                R"({"objects": [{"name": "Good", "components": [{"type": "Holder"}]}, {"instance": "p/ok.json"}, {"name": "Bad", "components": [{"type": "Holder", "speed": true}]}]})",
                "object 'Bad': field 'speed'"},
        BadCase{"below_range", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "laps": 0}]}]})",
                "object 'A': field 'laps': 0 is outside 1..100 (int of Holder)"},
        BadCase{"above_range", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "laps": 2000000000}]}]})",
                "field 'laps': 2000000000 is outside 1..100"},
        BadCase{"not_json", "{ nope", "not valid JSON (line 1, column 4: syntax error"},
        BadCase{"nan", R"({"objects": [{"name": "A", "position": [NaN, 0, 0]}]})", "line 1, column 41: syntax error"},
        BadCase{"number_overflow", "{\n  \"objects\": [1e400]}", "line 2, column 19: number overflow parsing '1e400'"},
        BadCase{"empty_file", "", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
        BadCase{"bad_utf8", "{\"objects\": [{\"name\": \"A\xFF\"}]}", "ill-formed UTF-8 byte"},
        BadCase{"children_too_deep", NestedScene(host::ContentLoader::kMaxObjectDepth), "nest deeper than 64 levels"},
        BadCase{"prefab_chain_too_deep", R"({"objects": [{"instance": "p/chain0.json"}]})",
                "files refer to files more than 32 deep"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

struct RequiredCase {
  const char* name;
  const char* object;    // one entry of the scene's objects, after a good one
  const char* expected;  // the whole message
};

void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.name; }

class RequiredFieldTest : public ContentTest, public ::testing::WithParamInterface<RequiredCase> {
 protected:
  // The first prefab meets both requirements, its target being its own root. The second gives
  // count but no target on a nested object, so its error must carry the path Lacking/Inner.
  void WritePrefabs() {
    Write("p/needy.json",
          R"({"prefab": {"name": "Needy", "components": [{"type": "Needy", "target": {"object": "Needy"}, "count": 2}]}})");
    Write("p/lacking.json",
          R"({"prefab": {"name": "Lacking", "children": [{"name": "Inner", "components": [{"type": "Needy", "count": 1}]}]}})");
  }
};

TEST_P(RequiredFieldTest, AMissingRequiredFieldFailsTheLoadNamingItAndLoadsNothing) {
  WritePrefabs();
  // The good object comes first and has a Holder, so if anything were created or awoken before the
  // failure was noticed, the log or the object count would show it.
  Write("bad.json", std::string(R"({"objects": [{"name": "Good", "components": [{"type": "Holder"}]}, )") +
                        GetParam().object + "]}");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  const std::size_t before = world_.objectCount();
  std::vector<std::string> log;
  Holder::log = &log;
  auto r = loader.LoadScene("bad.json");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, "content.invalid");
  EXPECT_EQ(r.error().message, GetParam().expected);
  EXPECT_TRUE(log.empty()) << "no creation step may run for a failed load";
  // The instance case has already cached this prefab, while the others load it now. Either way
  // exactly its one object is added, which allows an exact comparison where the test above uses a
  // bound.
  const std::size_t cached = loader.LoadPrefab("p/needy.json") ? 1 : 0;
  EXPECT_EQ(world_.objectCount(), before + cached) << "only the cached prefab may stay";
  EXPECT_TRUE(world_.rootObjects().empty());
}

// An instance is judged after its overrides, so a null replaces the prefab's good target and fails
// under the instance's name, N. When the fault lies in the prefab file, the outer location comes
// first, followed by the prefab's own file, object and field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredFieldTest,
    ::testing::Values(
        RequiredCase{"reference_absent",
                     R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Needy", "count": 1}]}]})",
                     "bad.json: object 'A/B': field 'target': required"},
        RequiredCase{"reference_null",
                     R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Needy", "target": null, "count": 1}]}]})",
                     "bad.json: object 'A/B': field 'target': required"},
        RequiredCase{"value_absent", R"({"name": "A", "components": [{"type": "Needy", "target": {"object": "A"}}]})",
                     "bad.json: object 'A': field 'count': required"},
        RequiredCase{"inherited_by_a_derived_type", R"({"name": "A", "components": [{"type": "NeedyChild", "count": 1}]})",
                     "bad.json: object 'A': field 'target': required"},
        RequiredCase{"instance_sets_it_to_null",
                     R"({"instance": "p/needy.json", "name": "N", "components": [{"type": "Needy", "target": null}]})",
                     "bad.json: object 'N': field 'target': required"},
        RequiredCase{"prefab_without_it", R"({"name": "A", "children": [{"instance": "p/lacking.json"}]})",
                     "bad.json: object 'A': field 'instance': p/lacking.json: object 'Lacking/Inner': field 'target': "
                     "required"}),
    [](const ::testing::TestParamInfo<RequiredCase>& i) { return std::string(i.param.name); });

// A file that would make more objects than the bound fails before it makes them, naming the file
// and the object where it went over; the same file one instance smaller loads.
TEST_F(ContentTest, AFileMakingTooManyObjectsFailsBeforeMakingThem) {
  // p/fan.json: 1 + 100 objects; p/block.json: 1 + 100 fans = 10,101 objects.
  std::string fan = R"({"prefab": {"name": "Fan", "children": [)";
  for (int i = 0; i < 100; ++i) fan += fmt::format(R"({}{{"name": "L{}"}})", i > 0 ? ", " : "", i);
  Write("p/fan.json", fan + "]}}");
  std::string block = R"({"prefab": {"name": "Block", "children": [)";
  for (int i = 0; i < 100; ++i) block += fmt::format(R"({}{{"instance": "p/fan.json"}})", i > 0 ? ", " : "");
  Write("p/block.json", block + "]}}");
  // One Block root plus 100 fans of 101 objects each: 1 + 100 x 101 = 10,101.
  constexpr std::size_t kBlock = 10101;
  const auto zone = [](std::size_t blocks) {
    std::string text = R"({"objects": [{"name": "Zone", "children": [)";
    for (std::size_t i = 0; i < blocks; ++i) {
      text += fmt::format(R"({}{{"instance": "p/block.json", "name": "B{}"}})", i > 0 ? ", " : "", i);
    }
    return text + "]}]}";
  };
  // The subtracted 1 is the Zone root. With the limit of 200000 named in the message, 199999 /
  // 10101 rounds down to 19 blocks, or 191,920 objects; a twentieth makes 202,021. Names count
  // from 0, so that extra block is B19, which is why the expected message formats this same
  // number.
  const std::size_t fits = (host::ContentLoader::kMaxObjectsPerFile - 1) / kBlock;
  Write("fits.json", zone(fits));
  Write("over.json", zone(fits + 1));
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  const std::size_t before = world_.objectCount();
  // The failing file goes first, so the prefabs it leaves cached (101 + 10,101 objects) are part
  // of both counts below, and the second load adds only its own scene objects.
  auto over = loader.LoadScene("over.json");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().code, "content.invalid");
  EXPECT_EQ(over.error().message, fmt::format("over.json: object 'Zone/B{}': the file makes more than 200000 objects",
                                              fits));
  EXPECT_TRUE(world_.rootObjects().empty());
  EXPECT_EQ(world_.objectCount(), before + 101 + kBlock) << "only the cached prefabs stay";
  auto ok = loader.LoadScene("fits.json");
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_EQ(world_.objectCount(), before + 101 + kBlock + 1 + fits * kBlock);
}

TEST_F(ContentTest, RequiredFieldsAreCheckedInContentOnlyNotInCodeOrClones) {
  Write("p/needy.json",
        R"({"prefab": {"name": "Needy", "components": [{"type": "Needy", "target": {"object": "Needy"}, "count": 2}]}})");
  Write("s.json", R"({"objects": [
    {"name": "Set", "components": [{"type": "Needy", "target": {"object": "Set"}, "count": 0}]},
    {"instance": "p/needy.json"},
    {"instance": "p/needy.json", "name": "Counted", "components": [{"type": "Needy", "count": 5}]}
  ]})");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  auto r = loader.LoadScene("s.json");
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r.value().size(), 3u);
  // Covers three sources of the target: written in the scene, taken from the prefab, and taken
  // from the prefab while count is overridden. In each, it must be the object's own transform and
  // not the template's.
  for (host::GameObject* go : r.value()) {
    const auto* n = go->GetComponent<Needy>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->target.Get(), &go->transform()) << go->name() << ": an instance's reference is its own clone's";
  }
  EXPECT_EQ(r.value()[2]->GetComponent<Needy>()->count, 5);

  // Built in code, and cloned: the component guards at run time, the loader is not involved.
  host::GameObject* made = world_.CreateObject("Made");
  made->AddComponent<Needy>();
  host::GameObject* clone = world_.Instantiate(*made);
  ASSERT_NE(clone->GetComponent<Needy>(), nullptr);
  // The clone succeeds although target was never set, so the required mark does not restrict
  // Instantiate.
  EXPECT_FALSE(clone->GetComponent<Needy>()->target);
}

TEST_F(ContentTest, AnAssetWithoutARequiredFieldFailsNamingTheFileAndField) {
  Write("e.json", R"({"asset": "LevelEntry", "title": "E"})");
  Write("absent.json", R"({"asset": "Chapter"})");
  Write("null.json", R"({"asset": "Chapter", "first": null})");
  Write("ok.json", R"({"asset": "Chapter", "first": "e.json"})");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  for (const char* file : {"absent.json", "null.json"}) {
    auto a = loader.LoadAsset(file);
    ASSERT_FALSE(a) << file;
    // An asset has no object path, so the message goes straight from file to field. Leaving the
    // key out and writing null must give the same text.
    EXPECT_EQ(a.error().message, std::string(file) + ": field 'first': required");
  }
  auto ok = loader.Load<Chapter>("ok.json");
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_EQ(ok.value()->first->title, "E");
}

TEST_F(ContentTest, SceneCreationStepsRunInExecutionOrderBeforeAnyStart) {
  Write("s.json", R"({"objects": [
    {"name": "First", "components": [{"type": "Holder"}]},
    {"name": "Second", "components": [{"type": "EarlyHolder"}]},
    {"name": "Third", "components": [{"type": "Holder"}]}
  ]})");
  std::vector<std::string> log;
  Holder::log = &log;
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  ASSERT_TRUE(loader.LoadScene("s.json"));
  // Awake has run during the load; the step gives the Start calls their turn. Second leads both
  // rounds through its order of -50, and First and Third, which tie, keep their order in the file.
  world_.Step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake Second", "Awake First", "Awake Third", "Start Second", "Start First",
                                           "Start Third"}));
}

TEST_F(ContentTest, AssetErrorsNameTheFileAndField) {
  Write("a.json", R"({"asset": "LevelEntry", "titel": "x"})");
  // Holder is a registered type, but a component, so a lookup by name alone would wrongly accept
  // it as an asset.
  Write("b.json", R"({"asset": "Holder"})");
  // An asset file has no scene objects around it, so a bare "object" reference has nothing to
  // resolve against.
  Write("c.json", R"({"asset": "LevelEntry", "prefab": {"object": "X"}})");
  host::FolderContentSource folder(root_);
  host::ContentLoader loader(world_, folder);
  auto a = loader.LoadAsset("a.json");
  ASSERT_FALSE(a);
  EXPECT_NE(a.error().message.find("a.json: field 'titel'"), std::string::npos) << a.error().message;
  auto b = loader.LoadAsset("b.json");
  ASSERT_FALSE(b);
  EXPECT_NE(b.error().message.find("unknown asset type"), std::string::npos) << b.error().message;
  auto c = loader.LoadAsset("c.json");
  ASSERT_FALSE(c);
  EXPECT_NE(c.error().message.find("prefabs and assets only"), std::string::npos) << c.error().message;
}

// Kept out of the fixture's SetUp, as are the two types below, because the registry test needs
// types that are looked up before they are registered.
struct UsedEarly : host::Component {
  int n = 0;
  static void Describe(host::TypeBuilder<UsedEarly>& t) { t.Field("n", &UsedEarly::n); }
};
struct BaseUsedEarly : host::Component {};
struct DerivedOfEarly : BaseUsedEarly {};

// A class looked up (or registered as a base) before its own registration keeps one entry, found
// by its content name once registered, and no longer by its C++ name.
TEST(ContentRegistry, ClassUsedBeforeItsRegistrationTakesItsContentName) {
  const host::TypeInfo& early = host::Types().Get<UsedEarly>();
  host::TypeInfo& named = host::Types().Register<UsedEarly>("UsedEarly");
  // Comparing addresses shows that registration renamed the existing entry. A reference obtained
  // earlier therefore still describes the registered type.
  EXPECT_EQ(&early, &named);
  EXPECT_EQ(named.name(), "UsedEarly");
  EXPECT_EQ(host::Types().Find("UsedEarly"), &named);
  EXPECT_EQ(host::Types().Find("(anonymous namespace)::UsedEarly"), nullptr);

  // Looked up before its registration too: registering it later still links its base.
  host::Types().Get<DerivedOfEarly>();
  // The base is named here before it has a registration of its own. Registering it afterwards must
  // reuse the entry the derived type is linked to, or IsA below would fail.
  host::Types().Register<DerivedOfEarly, BaseUsedEarly>("DerivedOfEarly");
  host::TypeInfo& base = host::Types().Register<BaseUsedEarly>("BaseUsedEarly");
  EXPECT_EQ(host::Types().Find("BaseUsedEarly"), &base);
  EXPECT_TRUE(host::Types().Find("DerivedOfEarly")->IsA(base));
  // Registered by name once: a second name does not move it.
  host::Types().Register<BaseUsedEarly>("OtherName");
  EXPECT_EQ(base.name(), "BaseUsedEarly");
}

// Typed access reaches the member itself, for the value types it supports, through an
// inherited declaration too; every other pairing gives nullptr.
TEST_F(ContentTest, FieldAccessGivesTheMemberOfItsOwnValueTypeOnly) {
  // EarlyHolder describes no fields itself, so each lookup below has to find the declaration made
  // by Holder and still reach the member within the derived object.
  auto* h = world_.CreateObject("h")->AddComponent<EarlyHolder>();
  const host::TypeInfo& type = h->type();
  auto field = [&](const char* name) { return type.FindField(name); };
  // Comparing addresses, not values, proves that Access hands out the member itself and not a
  // converted copy; the write to speed below depends on that.
  EXPECT_EQ(field("count")->Access<int>(*h), &h->count);
  EXPECT_EQ(field("speed")->Access<float>(*h), &h->speed);
  EXPECT_EQ(field("offset")->Access<host::Vector3>(*h), &h->offset);
  EXPECT_EQ(field("tint")->Access<host::Color>(*h), &h->tint);
  *field("speed")->Access<float>(*h) = 7.0f;
  EXPECT_EQ(h->speed, 7.0f);
  // No numeric conversion takes place: a float pointer into an int would misread its bytes, so the
  // type asked for must match the declared one exactly.
  EXPECT_EQ(field("count")->Access<float>(*h), nullptr);
  EXPECT_EQ(field("speed")->Access<int>(*h), nullptr);
  EXPECT_EQ(field("offset")->Access<host::Vector2>(*h), nullptr);
  EXPECT_EQ(field("mood")->Access<int>(*h), nullptr);  // an enum is not an int in place
  EXPECT_EQ(field("label")->Access<std::string>(*h), nullptr);
  EXPECT_EQ(field("label")->valueType, host::FieldValueType::Other);
  EXPECT_EQ(field("numbers")->Access<int>(*h), nullptr);
}

}  // namespace
