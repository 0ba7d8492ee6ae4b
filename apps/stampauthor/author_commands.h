#pragma once
// The commands of stampauthor, the authoring executable: each writes content files.
//
//   stampauthor tiles [--content DIR] --job FILE
//   stampauthor tiles [--content DIR] --prefab PATH --columns N --rows N [layout options] --out FILE
//
// `tiles` lays out grids of tiles with Orvane::TilesAutoGenerator (framework/tools) and writes each
// grid as a holder node of content JSON, the form the level files use for a zone's cells. A job
// file names any number of layouts:
//
//   {"tiles": [{"prefab": "game/levels/cells/x.prefab.json",  the tile template (content path)
//               "instance": "...",       the prefab path written for every tile (default: prefab)
//               "columns": 10, "rows": 6,                            0..256 each
//               "scale": [0.5, 0.4, 0.5], the template's scale; the cell size is its x (default: the prefab's)
//               "origin": "corner",      "corner": `at` is the grid's near-left corner; "centre": its middle
//               "at": [0, 0.012, 0],     the origin, local to the holder (default 0, 0, 0)
//               "holder": "Cells",       the holder's name (default "Tiles")
//               "tileName": "Cell",      tiles are named "<tileName> RRCC" (default "Tile")
//               "firstRowFar": true,     row 0 is the far row (+z), as the masks read (default false)
//               "keep": ["##.#", ...],   one string per row, '#' a tile, '.' none (default: all)
//               "out": "zone.json"}]}    the file written, relative to the job file's folder
//
// The command-line form takes the same settings for one layout (--keep rows separated by '/';
// --out - writes to stdout). Everything is read and laid out before the first file is written;
// each file is replaced atomically. Exit status: 0 done, 2 bad arguments or job file, 3 bad
// content (the template does not load), 1 any other failure (a file that cannot be written).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace stampauthor {

// Bounds on what a job may ask for (checked where read).
inline constexpr std::size_t kMaxJobBytes = std::size_t{4} * 1024 * 1024;
inline constexpr std::size_t kMaxLayoutsPerJob = 512;
inline constexpr long long kMaxTilesPerJob = 262144;
inline constexpr double kMaxScale = 1000.0;
inline constexpr double kMaxCoordinate = 100000.0;
inline constexpr std::size_t kMaxNameLength = 200;

// Registers the content types the game's content names (host, framework, game, framework tools).
void RegisterContentTypes();

// Runs the command line `args` (without the program's name). `defaultContent` is the content
// folder when --content is not given. Messages go to `err`, "--out -" output and usage to `out`.
int Run(const std::vector<std::string>& args, const std::filesystem::path& defaultContent, std::ostream& out,
        std::ostream& err);

}  // namespace stampauthor
