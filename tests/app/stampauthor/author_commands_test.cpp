// stampauthor's tiles command: layouts written from the command line and from a job file, refused
// arguments (nothing written), and the committed levels' cells being the command's layouts.
#include "author_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// command reads it.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A missing or malformed file makes parse throw, which fails the calling test.
json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// Gives every test a content folder holding one template and a separate output folder, so a
// listing of the latter shows just what the command or the test put there.
class Tiles : public ::testing::Test {
 protected:
  Tiles() {
    stampauthor::RegisterContentTypes();
    // A tile template two units wide: the cell size is 2 unless a layout gives a scale.
    WriteText(content / "t.prefab.json", R"({"prefab": {"name": "T", "scale": [2, 1, 2]}})");
  }
  // Puts the command name in front and empties both streams first, so `out` and `err` hold the
  // text of the latest run alone.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), "tiles");
    return stampauthor::Run(args, content.path(), out, err);
  }
  // Directory order is unspecified, so the tests compare this with lists of a single name; more
  // names would need sorting first.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    return names;
  }
  host::test::TempFolder content{"stampauthor-content"};
  host::test::TempFolder dir{"stampauthor-out"};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(Tiles, ARectangleFromTheCommandLineIsWrittenFromTheCorner) {
  ASSERT_EQ(Run({"--prefab", "t.prefab.json", "--columns", "3", "--rows", "2", "--at", "1,0.5,-1", "--out",
                 (dir / "grid.json").string()}),
            0)
      << err.str();
  EXPECT_EQ(Files(), std::vector<std::string>{"grid.json"});  // no temporary left beside it
  const json grid = ReadJson(dir / "grid.json");
  EXPECT_EQ(grid["name"], "Tiles");
  ASSERT_EQ(grid["children"].size(), 6u);
  // Names carry two digits of row and then two of column: "Tile 0102" is row 1, column 2.
  const std::vector<std::string> names = {"Tile 0000", "Tile 0001", "Tile 0002", "Tile 0100", "Tile 0101", "Tile 0102"};
  for (std::size_t k = 0; k < 6; ++k) {
    const json& t = grid["children"][k];
    EXPECT_EQ(t["name"], names[k]);
    EXPECT_EQ(t["instance"], "t.prefab.json");
    // The `--at` point is the rectangle's corner and tiles are placed by their centres, half a
    // cell further in. For k = 5, column 2 of row 1, x is 1 + 1 + 4 = 6 and z is -1 + 1 + 2 = 2.
    const double x = 1 + 1 + 2.0 * static_cast<double>(k % 3);
    const double z = -1 + 1 + 2.0 * static_cast<double>(k / 3);
    EXPECT_EQ(t["position"], json({x, 0.5, z})) << k;
    EXPECT_EQ(t["scale"], json({2.0, 1.0, 2.0}));
    EXPECT_FALSE(t.contains("rotation"));
  }
}

// One job, three layouts: a ring numbered from the far row and centred on the origin, a grid of
// no tiles, and the same template at another scale (the cached template's scale is put back).
TEST_F(Tiles, AJobWritesEveryLayoutMaskedEmptyAndRescaled) {
  // Output names are relative to the job file's folder. The `instance` path replaces the
  // template's in the children, and no such file exists in the content folder, so it is written
  // down without being read.
  WriteText(dir / "job.json", R"({"tiles": [
      {"prefab": "t.prefab.json", "instance": "cells/red.prefab.json", "columns": 3, "rows": 3,
       "scale": [0.5, 0.4, 0.5], "origin": "centre", "at": [0, 0.012, 0], "holder": "Cells",
       "tileName": "Cell", "firstRowFar": true, "keep": ["###", "#.#", "##."], "out": "ring.json"},
      {"prefab": "t.prefab.json", "columns": 0, "rows": 4, "out": "none.json"},
      {"prefab": "t.prefab.json", "columns": 1, "rows": 1, "out": "one.json"}]})");
  ASSERT_EQ(Run({"--job", (dir / "job.json").string()}), 0) << err.str();

  const json ring = ReadJson(dir / "ring.json");
  EXPECT_EQ(ring["name"], "Cells");
  std::vector<std::string> names;
  std::map<std::string, json> at;
  for (const json& c : ring["children"]) {
    names.push_back(c["name"]);
    at[c["name"]] = c["position"];
    EXPECT_EQ(c["instance"], "cells/red.prefab.json");
    EXPECT_EQ(c["scale"], json({0.5, 0.4, 0.5}));
  }
  // The mask keeps 3 + 2 + 2 = 7 of the 9 cells. Names keep their grid position, so the holes
  // leave gaps at 0101 and 0202 instead of shifting later numbers.
  EXPECT_EQ(names, (std::vector<std::string>{"Cell 0000", "Cell 0001", "Cell 0002", "Cell 0100", "Cell 0102",
                                             "Cell 0200", "Cell 0201"}));
  // Centred, three cells of 0.5 have their centres at -0.5, 0 and 0.5. Column 0 gives x -0.5, and
  // the far row has the greatest z, 0.5.
  EXPECT_EQ(at["Cell 0000"], json({-0.5, 0.012, 0.5}));  // row 0 is the far row
  EXPECT_EQ(at["Cell 0102"], json({0.5, 0.012, 0.0}));
  EXPECT_EQ(at["Cell 0201"], json({0.0, 0.012, -0.5}));

  // Zero columns are valid and produce a holder without children, not a refusal.
  EXPECT_EQ(ReadJson(dir / "none.json"), json::parse(R"({"name": "Tiles", "children": []})"));
  EXPECT_EQ(ReadJson(dir / "one.json")["children"][0]["scale"], json({2.0, 1.0, 2.0}));
}

// Refused runs exit with the status of their fault, say what is wrong, and write nothing: not even
// the good layouts of a job whose later layout is bad.
TEST_F(Tiles, BadArgumentsAndContentAreRefusedBeforeAnythingIsWritten) {
  // This path hides the fixture's stream of the same name; Run still writes to the stream.
  const std::string out = (dir / "grid.json").string();
  const std::vector<std::string> base = {"--prefab", "t.prefab.json", "--out", out};
  // Extra arguments, the expected exit status and a fragment that the error text must contain.
  // Status 2 stands for bad arguments and 3 for bad content.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // The numeric cases sit just outside the limits: 257 and -1 against 0..256. Both "##/#" and "##"
  // are masks that do not fit a 2 by 2 grid, the first by a short row and the second by a missing
  // one.
  const std::vector<Case> cases = {
      {{"--columns", "257", "--rows", "1"}, 2, "0..256"},
      {{"--columns", "-1", "--rows", "1"}, 2, "0..256"},
      {{"--columns", "3x", "--rows", "1"}, 2, "not a whole number"},
      {{"--columns", "1"}, 2, "'rows' is required"},
      {{"--columns", "2", "--rows", "2", "--keep", "##/#"}, 2, "mask row 1 has 1 columns"},
      {{"--columns", "2", "--rows", "2", "--keep", "##"}, 2, "the mask has 1 rows"},
      {{"--columns", "2", "--rows", "1", "--keep", "#o"}, 2, "neither '#'"},
      {{"--columns", "1", "--rows", "1", "--scale", "0,1,1"}, 2, "above 0"},
      {{"--columns", "1", "--rows", "1", "--scale", "1e9,1,1"}, 2, "three numbers"},
      {{"--columns", "1", "--rows", "1", "--scale", "1,1"}, 2, "three numbers"},
      {{"--columns", "1", "--rows", "1", "--at", "nan,0,0"}, 2, "three numbers"},
      {{"--columns", "1", "--rows", "1", "--origin", "middle"}, 2, "corner"},
      {{"--columns", "1", "--rows", "1", "--bogus"}, 2, "unknown option '--bogus'"},
      {{"--columns", "1", "--rows", "1", "--columns", "2"}, 2, "given twice"},
      {{"--columns", "1", "--rows", "1", "--instance", "../up.json"}, 2, "not a content path"},
      {{"--columns", "1", "--rows", "1", "--job", "j.json"}, 2, "--job takes the layouts"},
      {{"--columns", "1", "--rows", "1", "--content", "/nowhere/at/all"}, 2, "no such folder"},
      // 256 × 256 fits one layout, and the run's total too; the template that is not there is bad content.
      {{"--columns", "256", "--rows", "256", "--prefab", "missing.prefab.json"}, 3, "missing.prefab.json"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The default template is added only when a case brings none, since repeating an option is
    // itself refused and would hide the fault under test. `base` holds two pairs, split here at 2:
    // the template and the output.
    if (std::find(args.begin(), args.end(), "--prefab") == args.end()) {
      args.insert(args.end(), base.begin(), base.begin() + 2);
    }
    args.insert(args.end(), base.begin() + 2, base.end());
    EXPECT_EQ(Run(args), c.status) << args[1] << " " << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  // A missing output folder is refused, not created.
  EXPECT_EQ(Run({"--prefab", "t.prefab.json", "--columns", "1", "--rows", "1", "--out",
                 (dir / "no" / "such" / "folder.json").string()}),
            2);
  EXPECT_NE(err.str().find("does not exist"), std::string::npos) << err.str();

  // Jobs: the first layout is good each time, the fault is later or in the file as a whole.
  const std::string good = R"({"prefab": "t.prefab.json", "columns": 2, "rows": 2, "out": "good.json"})";
  std::string many = R"({"tiles": [)";
  // The `<=` makes one layout more than the limit: 513 against 512.
  for (std::size_t i = 0; i <= stampauthor::kMaxLayoutsPerJob; ++i) {
    many += (i ? "," : "") + std::string(R"({"prefab": "t.prefab.json", "columns": 1, "rows": 1, "out": "m)") +
            std::to_string(i) + R"(.json"})";
  }
  many += "]}";
  std::string big = R"({"tiles": [)" + good;
  // Each of the five has 65536 tiles, 327680 together; the good layout's 2 x 2 adds 4, which gives
  // the 327684 expected in the message.
  for (int i = 0; i < 5; ++i) {  // 5 × 256 × 256 tiles: each layout fits, the run does not
    big += R"(, {"prefab": "t.prefab.json", "columns": 256, "rows": 256, "out": "b)" + std::to_string(i) + R"(.json"})";
  }
  big += "]}";
  // Layouts are counted from 0, so tiles[1] is the faulty one after the good one. The unclosed
  // list further down is cut off on purpose to be invalid JSON.
  const std::vector<std::pair<std::string, const char*>> jobs = {
      {R"({"tiles": [)" + good + R"(, {"prefab": "t.prefab.json", "columns": 2, "rows": 2, "out": "x.json",
                                      "colour": "red"}]})",
       "tiles[1]: unknown setting 'colour'"},
      {R"({"tiles": [)" + good + R"(, {"prefab": "t.prefab.json", "columns": 1, "rows": 1, "out": "good.json"}]})",
       "two layouts write"},
      {R"({"tiles": [)" + good + R"(, {"prefab": "t.prefab.json", "columns": 1.5, "rows": 1, "out": "y.json"}]})",
       "tiles[1]: 'columns': 1.5"},
      {R"({"tiles": [)" + good + R"(, {"prefab": "gone.prefab.json", "columns": 1, "rows": 1, "out": "y.json"}]})",
       "gone.prefab.json"},
      {many, "513 layouts, at most 512"},
      {big, "327684 tiles in one run"},
      {R"({"tiles": [)" + good, "not JSON"},
      {R"({"layouts": []})", "expected {\"tiles\""},
  };
  for (const auto& [text, says] : jobs) {
    WriteText(dir / "job.json", text);
    // Bad arguments and missing content are mixed in this table, so it asks for any failing status
    // and leaves the distinction to the message.
    EXPECT_NE(Run({"--job", (dir / "job.json").string()}), 0);
    EXPECT_NE(err.str().find(says), std::string::npos) << err.str();
  }
  // One check at the end covers all the runs above: a file left by any of them, good.json
  // included, would show up beside the job file.
  EXPECT_EQ(Files(), std::vector<std::string>{"job.json"});
}

TEST_F(Tiles, UsageAndUnknownCommands) {
  // These runs bypass the fixture's Run, which would put "tiles" in front. The streams are not
  // emptied between them, so the messages are searched for, not compared whole.
  std::ostringstream o;
  std::ostringstream e;
  EXPECT_EQ(stampauthor::Run({"--help"}, content.path(), o, e), 0);
  EXPECT_NE(o.str().find("stampauthor tiles"), std::string::npos);
  EXPECT_EQ(stampauthor::Run({}, content.path(), o, e), 2);
  EXPECT_EQ(stampauthor::Run({"stamp"}, content.path(), o, e), 2);
  EXPECT_NE(e.str().find("unknown command 'stamp'"), std::string::npos);
  // The bare command, with no options at all, is a usage fault too.
  EXPECT_EQ(Run({}), 2);
}

// The committed levels' cells are the tiles command's layouts over the game's own cell templates:
// every "Cells" holder of a level file equals the command's output for its grid (the grid and its
// mask read back from the cells' names), child for child, every field.
TEST_F(Tiles, TheLevelsCellsAreTheCommandsLayouts) {
  const fs::path game = STAMP_SOURCE_CONTENT_DIR;
  int holders = 0;
  int masked = 0;
  // A set gives the levels a fixed order, whatever order the directory is read in.
  std::set<fs::path> levels;
  for (const auto& e : fs::directory_iterator(game / "game" / "levels")) {
    if (e.path().string().ends_with(".prefab.json")) levels.insert(e.path());
  }
  // Without a minimum, an empty or wrong folder would pass with nothing compared.
  ASSERT_GE(levels.size(), 14u);
  for (const fs::path& level : levels) {
    // The level's objects, walked without recursion.
    const json file = ReadJson(level);
    // The pointers lead into `file`, which is const and outlives the walk, so they stay valid
    // while nodes are pushed and popped.
    std::vector<const json*> todo = {&file["prefab"]};
    while (!todo.empty()) {
      const json& node = *todo.back();
      todo.pop_back();
      if (node.contains("children")) {
        for (const json& c : node["children"]) todo.push_back(&c);
      }
      if (node.value("name", "") != "Cells") continue;
      const json& cells = node["children"];
      ASSERT_FALSE(cells.empty()) << level;
      int rows = 0;
      int columns = 0;
      std::set<std::pair<int, int>> present;
      for (const json& c : cells) {
        const std::string name = c["name"];  // "Cell RRCC"
        // In "Cell 0102" the digits start at index 5, giving row 1 and column 2.
        const int r = std::stoi(name.substr(5, 2));
        const int col = std::stoi(name.substr(7, 2));
        present.insert({r, col});
        // Indices start at 0, so the size is the highest one plus 1.
        rows = std::max(rows, r + 1);
        columns = std::max(columns, col + 1);
      }
      // Rebuilds the mask in the form `--keep` takes, rows joined by slashes: a 2 by 2 grid
      // lacking row 1, column 1 becomes "##/#.".
      std::string keep;
      for (int r = 0; r < rows; ++r) {
        if (r) keep += "/";
        for (int col = 0; col < columns; ++col) keep += present.count({r, col}) ? "#" : ".";
      }
      const bool rectangle = present.size() == static_cast<std::size_t>(rows * columns);
      masked += rectangle ? 0 : 1;
      // The real content folder replaces the fixture's, and the first cell's template serves for
      // the whole holder. A holder mixing templates would therefore differ in the comparison
      // below.
      std::vector<std::string> args = {"--content",
                                       game.string(),
                                       "--prefab",
                                       cells[0]["instance"],
                                       "--columns",
                                       std::to_string(columns),
                                       "--rows",
                                       std::to_string(rows),
                                       "--scale",
                                       "0.5,0.4,0.5",
                                       "--origin",
                                       "centre",
                                       "--at",
                                       "0,0.012,0",
                                       "--holder",
                                       "Cells",
                                       "--tile-name",
                                       "Cell",
                                       "--first-row-far",
                                       "--out",
                                       "-"};
      // Goes in before the last two arguments, so `--out` keeps its value "-", which sends the
      // layout to the output stream instead of a file.
      if (!rectangle) args.insert(args.end() - 2, {"--keep", keep});
      ASSERT_EQ(Run(args), 0) << err.str();
      const json made = json::parse(out.str());
      // Arrays compare in order, so the sequence of the cells counts as well as their fields.
      // Numbers compare by value, so 0 and 0.0 are equal.
      EXPECT_EQ(made["children"], cells) << level << " " << rows << "x" << columns;
      ++holders;
    }
  }
  // Lower bounds again, so that a walk that stops finding holders, or finds no masked one, fails
  // instead of passing unnoticed.
  EXPECT_GE(holders, 30);
  EXPECT_GE(masked, 1);  // the ladder's shapes that are not rectangles are among them
}

}  // namespace
