/*
 * Turns tile grid settings into content JSON, either from command line options or from a job file
 * holding many layouts. Both routes meet in ReadLayout, which checks one layout, and CheckOutputs
 * then checks the set as a whole. LayOut loads each prefab into a scratch world and lets the
 * generator produce the text, and Tiles writes the results only after every layout has succeeded.
 * Helpers return an optional Failure, where empty means success, and Fail turns it into a message
 * and an exit status.
 */
#include "author_commands.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "framework/tools/tiles_auto_generator.h"
#include "framework/tools/tools_types.h"
#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/audio/audio_module.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/storage/atomic_file.h"
#include "host/ui/ui_module.h"

namespace stampauthor {

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kBadArguments = 2;
constexpr int kBadContent = 3;

// The defaults, limits and statuses quoted here are plain text, not taken from the constants, so a
// change to Layout, ReadLayout or the status values needs the same change here.
constexpr const char* kUsage =
    R"(usage: stampauthor COMMAND [options]

Authoring commands; each writes content files.

  tiles   lays out a grid of tiles as content JSON (a holder node whose children are the tiles),
          the form the level files use for a zone's cells

    stampauthor tiles [--content DIR] --job FILE
    stampauthor tiles [--content DIR] --prefab PATH --columns N --rows N [options] --out FILE

    --content DIR       the content folder or archive (default: the source tree's content/)
    --job FILE          a job file naming any number of layouts (apps/stampauthor/author_commands.h)
    --prefab PATH       the tile template, a prefab path inside the content
    --instance PATH     the prefab path written for every tile (default: --prefab)
    --columns N         tiles along +x, 0..256
    --rows N            tiles along +z, 0..256
    --scale X,Y,Z       the template's scale; its x is the cell size (default: the prefab's own)
    --origin corner|centre
                        whether --at is the grid's near-left corner or its middle (default corner)
    --at X,Y,Z          the origin, local to the holder (default 0,0,0)
    --holder NAME       the holder's name (default Tiles)
    --tile-name NAME    tiles are named "NAME RRCC" (default Tile)
    --first-row-far     row 0 is the far row (+z), the way --keep reads
    --keep ROWS         the cells that get a tile: rows separated by '/', '#' a tile, '.' none
    --out FILE          the file written (replaced atomically); - for stdout

Exit status: 0 done, 2 bad arguments or job file, 3 bad content, 1 any other failure.
)";

// A failure with the exit status it ends the run with.
struct Failure {
  int status = kFailure;
  std::string message;
};

// One checked layout. The initial values are the defaults for settings left out, since the readers
// leave their target alone when an optional key is absent.
struct Layout {
  std::string prefab;
  std::string instance;
  int columns = 0;
  int rows = 0;
  // Empty means the prefab keeps its own scale, and the cell size comes from that.
  std::optional<host::Vector3> scale;
  bool centred = false;
  host::Vector3 at;
  std::string holder = "Tiles";
  std::string tileName = "Tile";
  bool firstRowFar = false;
  std::vector<std::string> keep;
  std::filesystem::path out;  // "-": stdout
};

Failure Bad(std::string message) { return {kBadArguments, std::move(message)}; }

// An absent key is fine and keeps the default, but a present one must hold text. An empty string
// is therefore an error, which lets ReadLayout treat an empty instance as "not given".
std::optional<Failure> ReadText(const nlohmann::json& j, const char* key, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (!it->is_string()) return Bad(fmt::format("'{}' must be a string", key));
  const auto& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > kMaxNameLength) {
    return Bad(fmt::format("'{}' must have 1..{} characters", key, kMaxNameLength));
  }
  out = s;
  return std::nullopt;
}

// Unlike the other readers, this one insists that the key is there. Zero is accepted and gives an
// empty grid side.
std::optional<Failure> ReadCount(const nlohmann::json& j, const char* key, int& out) {
  const auto it = j.find(key);
  if (it == j.end()) return Bad(fmt::format("'{}' is required", key));
  const int max = Orvane::TilesAutoGenerator::kMaxTilesPerSide;
  // The type test comes first so that get is reached only for integers. A job file's 3.0 is
  // refused here, while the command line's "3.0" has already been turned into an integer.
  if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > max) {
    return Bad(fmt::format("'{}': {} is not a whole number in 0..{}", key, it->dump(), max));
  }
  out = it->get<int>();
  return std::nullopt;
}

// The key must exist, because at() throws otherwise; callers test with contains first. The target
// is written only when all three numbers pass.
std::optional<Failure> ReadVector(const nlohmann::json& j, const char* key, double max, host::Vector3& out) {
  const auto& v = j.at(key);
  float xyz[3] = {};
  if (v.is_array() && v.size() == 3) {
    bool ok = true;
    for (std::size_t i = 0; i < 3; ++i) {
      // Once one element fails, ok stays false and short-circuits the rest, so get is never called
      // on an element that is not a number.
      ok = ok && v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) <= max;
      if (ok) xyz[i] = static_cast<float>(v[i].get<double>());
    }
    if (ok) {
      out = {xyz[0], xyz[1], xyz[2]};
      return std::nullopt;
    }
  }
  return Bad(fmt::format("'{}': {} is not three numbers in -{}..{}", key, v.dump(), max, max));
}

std::optional<Failure> ReadFlag(const nlohmann::json& j, const char* key, bool& out) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (!it->is_boolean()) return Bad(fmt::format("'{}' must be true or false", key));
  out = it->get<bool>();
  return std::nullopt;
}

// One layout's settings, in the job file's form; relative outputs are resolved against `base`.
std::optional<Failure> ReadLayout(const nlohmann::json& j, const std::filesystem::path& base, Layout& l) {
  // Unknown keys are refused, so a misspelt optional setting such as "tilename" ends in an error
  // instead of quietly using the default. A new setting has to be added here too.
  static const std::set<std::string> kKeys = {"prefab", "instance", "columns",  "rows", "scale", "origin",
                                              "at",     "holder",   "tileName", "keep", "out",   "firstRowFar"};
  if (!j.is_object()) return Bad("a layout must be an object");
  for (const auto& [key, value] : j.items()) {
    if (kKeys.count(key) == 0) return Bad(fmt::format("unknown setting '{}'", key));
  }
  if (!j.contains("prefab")) return Bad("'prefab' is required");
  if (!j.contains("out")) return Bad("'out' is required");
  std::string out;
  std::string origin = "corner";
  // The origin and output go to local strings because they are converted further down, the first
  // to a flag and the second to a path.
  for (auto [key, text] :
       {std::pair{"prefab", &l.prefab}, std::pair{"instance", &l.instance}, std::pair{"holder", &l.holder},
        std::pair{"tileName", &l.tileName}, std::pair{"origin", &origin}, std::pair{"out", &out}}) {
    if (auto f = ReadText(j, key, *text)) return f;
  }
  for (const std::string* path : {&l.prefab, &l.instance}) {
    if (path->empty()) continue;
    if (host::Status s = host::ContentSource::CheckPath(*path); !s) {
      return Bad(fmt::format("'{}' is not a content path: {}", *path, s.error().message));
    }
  }
  // Done after the path check, so an instance left out is simply the prefab path that has already
  // passed.
  if (l.instance.empty()) l.instance = l.prefab;
  if (origin != "corner" && origin != "centre") {
    return Bad(fmt::format("'origin': \"{}\" is neither \"corner\" nor \"centre\"", origin));
  }
  l.centred = origin == "centre";
  // Both counts must be read before the keep mask, which is compared with the grid's size.
  if (auto f = ReadCount(j, "columns", l.columns)) return f;
  if (auto f = ReadCount(j, "rows", l.rows)) return f;
  if (j.contains("scale")) {
    host::Vector3 s;
    if (auto f = ReadVector(j, "scale", kMaxScale, s)) return f;
    // Only x is tested, since it alone sets the cell size along both grid axes.
    if (!(s.x > 0)) return Bad("'scale': the x scale is the cell size and must be above 0");
    l.scale = s;
  }
  if (j.contains("at")) {
    if (auto f = ReadVector(j, "at", kMaxCoordinate, l.at)) return f;
  }
  if (auto f = ReadFlag(j, "firstRowFar", l.firstRowFar)) return f;
  if (const auto it = j.find("keep"); it != j.end()) {
    // Bounded before anything is copied: a mask fits the grid, whose sides are bounded.
    const std::size_t side = Orvane::TilesAutoGenerator::kMaxTilesPerSide;
    if (!it->is_array() || it->size() > side) return Bad(fmt::format("'keep' must be a list of at most {} rows", side));
    for (const auto& row : *it) {
      if (!row.is_string() || row.get_ref<const std::string&>().size() > side) {
        return Bad(fmt::format("'keep': every row is a string of at most {} characters", side));
      }
      l.keep.push_back(row.get<std::string>());
    }
    // Only a job file's [] gets here: on the command line, Split yields at least one row even for
    // empty text.
    if (l.keep.empty()) return Bad("'keep' is empty: leave it out to keep every cell");
    // An empty answer means that the mask fits the columns and rows; any other text says what is
    // wrong.
    if (std::string problem = Orvane::TilesAutoGenerator::MaskProblem(l.keep, l.columns, l.rows); !problem.empty()) {
      return Bad("'keep': " + problem);
    }
  }
  // Joining with an absolute path yields that path, so base matters only for relative outputs. The
  // dash is kept apart so that it is not taken for a file in the base folder.
  l.out = out == "-" ? std::filesystem::path("-") : base / out;
  return std::nullopt;
}

// --- the command line -------------------------------------------------------------------------

std::optional<double> ParseNumber(std::string_view s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be used up, so "12x", "1 " and an empty string are all refused.
  // Spellings of infinity and NaN do parse, and the callers' later range checks turn them away.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::vector<std::string> Split(const std::string& s, char by) {
  // Starting with one empty part means that n separators give n + 1 parts: "##/.#" gives two,
  // "1,,2" gives three with an empty middle, and empty text gives one empty part.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == by) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The command line's settings of one layout, in the job file's form (so one reader checks both).
std::optional<Failure> LayoutFromArguments(const std::vector<std::pair<std::string, std::string>>& given,
                                           nlohmann::json& j) {
  // Options whose value is passed on as a plain string, with the job file's key for each.
  static const std::vector<std::pair<std::string, std::string>> kTexts = {
      {"--prefab", "prefab"}, {"--instance", "instance"},  {"--origin", "origin"},
      {"--holder", "holder"}, {"--tile-name", "tileName"}, {"--out", "out"}};
  j = nlohmann::json::object();
  for (const auto& [option, value] : given) {
    if (option == "--first-row-far") {
      j["firstRowFar"] = true;
    } else if (option == "--columns" || option == "--rows") {
      const auto v = ParseNumber(value);
      // The limit keeps the cast to an integer well defined, and NaN fails the comparison with its
      // own floor. The real range is left to ReadCount, so -3 passes here and is refused there.
      if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e9) {
        return Bad(fmt::format("{}: '{}' is not a whole number", option, value));
      }
      // Cutting the two dashes gives the job file's key: "--columns" becomes "columns".
      j[option.substr(2)] = static_cast<long long>(*v);
    } else if (option == "--scale" || option == "--at") {
      nlohmann::json xyz = nlohmann::json::array();
      // Only the parts are checked here, not how many there are; "1,2" becomes a two-element array
      // that ReadVector refuses.
      for (const std::string& part : Split(value, ',')) {
        const auto v = ParseNumber(part);
        if (!v) return Bad(fmt::format("{}: '{}' is not three numbers X,Y,Z", option, value));
        xyz.push_back(*v);
      }
      j[option.substr(2)] = std::move(xyz);
    } else if (option == "--keep") {
      // "##/#." becomes the rows "##" and "#.", first row first.
      j["keep"] = Split(value, '/');
    } else {
      for (const auto& [name, key] : kTexts) {
        if (name == option) j[key] = value;
      }
    }
  }
  return std::nullopt;
}

// Appends the file's layouts in order and stops at the first bad one. The caller must drop the
// list on failure, as earlier layouts are already in it.
std::optional<Failure> ReadJob(const std::filesystem::path& file, std::vector<Layout>& layouts) {
  auto bytes = host::ReadWholeFile(file, kMaxJobBytes);
  if (!bytes) return Bad(fmt::format("--job {}: {}", file.string(), bytes.error().message));
  // With exceptions turned off, malformed text comes back as a discarded value, which has to be
  // tested before anything else is asked of it.
  const nlohmann::json job = nlohmann::json::parse(bytes.value(), nullptr, false);
  if (job.is_discarded()) return Bad(fmt::format("{}: not JSON", file.string()));
  // The order matters: indexing a const object needs the key to be present, so contains is asked
  // first. Any second top-level key is refused too.
  if (!job.is_object() || job.size() != 1 || !job.contains("tiles") || !job["tiles"].is_array()) {
    return Bad(fmt::format("{}: expected {{\"tiles\": [layout, ...]}}", file.string()));
  }
  const nlohmann::json& list = job["tiles"];
  if (list.size() > kMaxLayoutsPerJob) {
    return Bad(fmt::format("{}: {} layouts, at most {}", file.string(), list.size(), kMaxLayoutsPerJob));
  }
  // Relative outputs follow the job file's folder, not the working directory.
  const std::filesystem::path base = file.parent_path();
  for (std::size_t i = 0; i < list.size(); ++i) {
    Layout l;
    if (auto f = ReadLayout(list[i], base, l)) {
      // Adds the file and the layout's index, counted from 0, so that one bad entry can be found
      // in a long job.
      f->message = fmt::format("{}: tiles[{}]: {}", file.string(), i, f->message);
      return f;
    }
    layouts.push_back(std::move(l));
  }
  return std::nullopt;
}

// Checks what spans layouts: the total size, one layout per output, outputs' folders exist.
std::optional<Failure> CheckOutputs(const std::vector<Layout>& layouts) {
  long long tiles = 0;
  std::set<std::filesystem::path> outs;
  for (const Layout& l : layouts) {
    // Counts whole grids, including cells the mask leaves out. Widening first keeps the product
    // and the sum out of int range trouble.
    tiles += static_cast<long long>(l.columns) * l.rows;
    std::error_code ec;
    // Resolving the path lets two spellings of one file, such as "a/../x.json" and "x.json",
    // collide when folder a exists. The dash stands for itself, so only one layout can go to
    // stdout.
    std::filesystem::path key = l.out == "-" ? l.out : std::filesystem::weakly_canonical(l.out, ec);
    // If resolving fails, a purely textual clean-up of the absolute path serves as the key.
    if (ec) key = std::filesystem::absolute(l.out, ec).lexically_normal();
    if (!outs.insert(key).second) return Bad(fmt::format("two layouts write {}", l.out.string()));
    if (l.out == "-") continue;
    // Made absolute first, because a bare file name has an empty parent path; this way its folder
    // is the working directory.
    const std::filesystem::path folder = std::filesystem::absolute(l.out, ec).parent_path();
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      return Bad(fmt::format("{}: the folder {} does not exist", l.out.string(), folder.string()));
    }
  }
  if (tiles > kMaxTilesPerJob) return Bad(fmt::format("{} tiles in one run, at most {}", tiles, kMaxTilesPerJob));
  return std::nullopt;
}

// Lays out every layout through the generator; the texts in layout order.
std::optional<Failure> LayOut(const std::vector<Layout>& layouts, const host::ContentSource& source,
                              std::vector<std::string>& texts) {
  // The world is scratch space for this call: it holds the loaded templates and the helper
  // objects, and goes away on return.
  host::World world;
  host::ContentLoader loader{world, source};
  for (const Layout& l : layouts) {
    auto loaded = loader.LoadPrefab(l.prefab);
    if (!loaded) return Failure{kBadContent, "bad content: " + loaded.error().message};
    host::GameObject* tile = loaded.value();
    // The template is cached by path and shared between layouts: each sets its scale and puts it back.
    const host::Vector3 ownScale = tile->transform().localScale();
    // The scale has to be set before the cell size is read, since a given scale replaces the
    // prefab's.
    if (l.scale) tile->transform().SetLocalScale(*l.scale);
    const float size = tile->transform().lossyScale().x;
    // Written as a negated test so that NaN is caught along with zero and negative sizes. The
    // template's scale is put back on this path as well.
    if (!(size > 0)) {
      tile->transform().SetLocalScale(ownScale);
      return Failure{kBadContent, fmt::format("bad content: {}: the template's x scale ({}) is the cell size and must "
                                              "be above 0 (give --scale)",
                                              l.prefab, size)};
    }
    host::GameObject* holder = world.CreateObject(l.holder);
    host::GameObject* origin = world.CreateObject("Origin");
    host::Vector3 corner = l.at;
    if (l.centred) {
      // Moves from the grid's middle to its near-left corner. For 4 columns and 3 rows of size 2
      // centred on 0, the corner is x = -4, z = -3.
      corner.x -= static_cast<float>(l.columns) * size * 0.5f;
      corner.z -= static_cast<float>(l.rows) * size * 0.5f;
    }
    origin->transform().SetPosition(corner);
    auto* generator = world.CreateObject("Generator")->AddComponent<Orvane::TilesAutoGenerator>();
    generator->tilePrefab = tile;
    generator->origin = &origin->transform();
    generator->tilesHolder = &holder->transform();
    generator->horizontalTilesCount = l.columns;
    generator->verticalTilesCount = l.rows;
    generator->keepMask = l.keep;
    generator->firstRowFar = l.firstRowFar;
    generator->tileName = l.tileName;
    // The text names the instance path, which may differ from the prefab that was loaded and
    // measured. It is indented by one space and ends with a newline.
    texts.push_back(generator->BuildContent(l.instance).dump(1) + "\n");
    // The generator goes before the objects it refers to, and everything goes at once, so no
    // helpers pile up from layout to layout.
    world.DestroyImmediate(&generator->gameObject());
    world.DestroyImmediate(origin);
    world.DestroyImmediate(holder);
    tile->transform().SetLocalScale(ownScale);
  }
  return std::nullopt;
}

// Returns the status it was handed, so callers can report and leave in one statement. The help
// hint is added only for argument errors, as it would not help with bad content or a failed write.
int Fail(std::ostream& err, const Failure& f) {
  err << "stampauthor: " << f.message << "\n";
  if (f.status == kBadArguments) err << "(stampauthor --help lists the commands and their options)\n";
  return f.status;
}

int Tiles(const std::vector<std::string>& args, const std::filesystem::path& defaultContent, std::ostream& out,
          std::ostream& err) {
  static const std::set<std::string> kValued = {"--content",   "--job",   "--prefab", "--instance", "--columns",
                                                "--rows",      "--scale", "--origin", "--at",       "--holder",
                                                "--tile-name", "--keep",  "--out"};
  // First collects the options without interpreting the layout ones, then builds the layouts,
  // checks the outputs, opens the content, and finally generates and writes.
  std::filesystem::path content = defaultContent;
  std::string job;
  std::vector<std::pair<std::string, std::string>> given;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = kValued.count(a) != 0;
    if (!valued && a != "--first-row-far") return Fail(err, Bad(fmt::format("tiles: unknown option '{}'", a)));
    // A repeated option is an error, so neither value wins silently.
    if (!seen.insert(a).second) return Fail(err, Bad(fmt::format("tiles: {} is given twice", a)));
    if (valued && i + 1 >= args.size()) return Fail(err, Bad(fmt::format("tiles: {} needs a value", a)));
    // The next argument is taken as the value whatever it looks like, which is what lets "--at
    // -1,0,2" work.
    const std::string value = valued ? args[++i] : std::string();
    if (a == "--content") {
      content = value;
    } else if (a == "--job") {
      job = value;
    } else {
      // Layout options are kept as pairs in the order given; --content is held apart, so it can be
      // combined with --job.
      given.emplace_back(a, value);
    }
  }
  std::vector<Layout> layouts;
  if (!job.empty()) {
    if (!given.empty()) {
      return Fail(err, Bad(fmt::format("tiles: --job takes the layouts from its file, not {}", given[0].first)));
    }
    if (auto f = ReadJob(job, layouts)) return Fail(err, *f);
  } else {
    if (given.empty()) return Fail(err, Bad("tiles: give --job FILE, or --prefab, --columns, --rows and --out"));
    nlohmann::json j;
    Layout l;
    if (auto f = LayoutFromArguments(given, j)) return Fail(err, *f);
    // The empty base leaves a relative --out relative to the working directory.
    if (auto f = ReadLayout(j, std::filesystem::path(), l)) {
      f->message = "tiles: " + f->message;
      return Fail(err, *f);
    }
    layouts.push_back(std::move(l));
  }
  // Runs before any content is opened, so a clash or a missing folder is reported without the cost
  // of loading.
  if (auto f = CheckOutputs(layouts)) return Fail(err, *f);

  std::unique_ptr<host::ContentSource> source;
  std::error_code ec;
  // A folder is read directly and a regular file is opened as an archive. A missing path counts as
  // a bad argument, but an archive that does not open counts as bad content.
  if (std::filesystem::is_directory(content, ec)) {
    source = std::make_unique<host::FolderContentSource>(content);
  } else if (std::filesystem::is_regular_file(content, ec)) {
    auto archive = host::OpenContentArchive(content);
    if (!archive) return Fail(err, {kBadContent, "bad content: " + archive.error().message});
    source = std::move(archive.value());
  } else {
    return Fail(err, Bad(fmt::format("--content {}: no such folder or archive", content.string())));
  }

  std::vector<std::string> texts;
  // Every text is ready before the first write, so a bad prefab in the last layout leaves all
  // output files untouched.
  if (auto f = LayOut(layouts, *source, texts)) return Fail(err, *f);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    if (layouts[i].out == "-") {
      out << texts[i];
      continue;
    }
    // A failed write ends the run at once; outputs of earlier layouts have been replaced by then.
    if (host::Status s = host::WriteFileAtomic(layouts[i].out, texts[i]); !s) {
      return Fail(err, {kFailure, fmt::format("cannot write {}: {}", layouts[i].out.string(), s.error().message)});
    }
  }
  return kOk;
}

}  // namespace

// Run does not call this itself, so registration is up to the program that calls it.
void RegisterContentTypes() {
  host::RegisterRenderTypes();
  host::RegisterAnimTypes();
  host::RegisterPhysicsTypes();
  host::RegisterAudioTypes();
  host::RegisterUiTypes();
  RegisterGameTypes();
  Orvane::RegisterToolsTypes();
}

int Run(const std::vector<std::string>& args, const std::filesystem::path& defaultContent, std::ostream& out,
        std::ostream& err) {
  // Without a command the usage is an error and goes to err; when asked for, it goes to out with
  // status 0.
  if (args.empty()) {
    err << kUsage;
    return kBadArguments;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << kUsage;
    return kOk;
  }
  // Passes on the arguments after the command name, so Tiles sees options only.
  if (args[0] == "tiles") return Tiles({args.begin() + 1, args.end()}, defaultContent, out, err);
  return Fail(err, Bad(fmt::format("unknown command '{}'", args[0])));
}

}  // namespace stampauthor
