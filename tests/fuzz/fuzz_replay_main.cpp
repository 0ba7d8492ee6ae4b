// The short form of a fuzz target for the ordinary test build (CI): runs the target on every file
// of the seed folders given, then on a fixed number of deterministic mutations of them (bytes
// flipped, cut, repeated), so a change that breaks a reader on its seeds or their neighbours fails
// a test without a fuzzing run. libFuzzer builds (the fuzz preset) use their own main instead.
//   fuzz_replay_<name> [--mutations N] FOLDER...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void Run(const Bytes& b) { (void)LLVMFuzzerTestOneInput(b.data(), b.size()); }

Bytes Mutate(const Bytes& seed, std::mt19937_64& rng) {
  Bytes b = seed;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    if (b.empty()) {
      b.push_back(static_cast<std::uint8_t>(rng()));
      continue;
    }
    const std::size_t at = rng() % b.size();
    switch (rng() % 5) {
      case 0:
        b[at] = static_cast<std::uint8_t>(rng());
        break;  // any byte
      case 1:
        b[at] = static_cast<std::uint8_t>("0123456789-9\"[]{},:"[rng() % 19]);
        break;
      case 2:
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.end());
        break;  // cut short
      case 3:
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  long mutations = 0;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtol(argv[++i], nullptr, 10);
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(arg)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());  // the same order, so the same mutations, every run
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "fuzz replay: no seeds\n");
    return 1;
  }
  for (const Bytes& s : seeds) Run(s);
  std::mt19937_64 rng(20261226);
  for (long m = 0; m < mutations; ++m) Run(Mutate(seeds[static_cast<std::size_t>(m) % seeds.size()], rng));
  std::printf("fuzz replay: %zu seeds, %ld mutations\n", seeds.size(), mutations);
  return 0;
}
