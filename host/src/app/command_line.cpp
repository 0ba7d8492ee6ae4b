/*
 * Parses the command line into AppOptions with CLI11, hidden behind the OptionSet interface so
 * that an app's own options are declared like the built-in ones. ParseCommandLine declares the
 * built-in options, lets the callback add more, and only then parses. CLI11 writes straight into
 * the bound variables during the parse, so they must stay alive until it ends. A help request or a
 * bad argument produces an exit code instead of options to run with.
 */
#include "host/app/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace host {
namespace {

// A number that is not finite (nan, inf) would pass every range check below and stop time.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // strtod leaves end at the start if it converted nothing, otherwise at the first unused
      // character. The whole text must therefore be a number: "1.5x" stops at the x and is
      // refused. A value too large for a double, such as 1e999, becomes infinity and fails the
      // last test.
      if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return "not a finite number: " + text;
      return {};
    },
    "FINITE");

// Digits only, and no more than 64 bits hold: a sign or an overflow would wrap silently.
const CLI::Validator kUnsigned64(
    [](std::string& text) -> std::string {
      // strtoull alone would accept "-1" and turn it into 18446744073709551615.
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return "not an unsigned whole number: " + text;
      }
      // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
      // reject a good number. The return value cannot tell either, as the largest valid number is
      // also the overflow result.
      errno = 0;
      static_cast<void>(std::strtoull(text.c_str(), nullptr, 10));
      if (errno == ERANGE) return "beyond 64 bits: " + text;
      return {};
    },
    "UINT64");

// The OptionSet over one CLI11 parser.
class CliOptionSet final : public OptionSet {
 public:
  explicit CliOptionSet(CLI::App& app) : app_(app) {}

  OptionId AddFlag(const std::string& name, bool& value, const std::string& help) override {
    return Keep(app_.add_flag(name, value, help));
  }
  OptionId AddText(const std::string& name, std::string& value, const std::string& help, PathCheck check) override {
    CLI::Option* o = app_.add_option(name, value, help);
    if (check == PathCheck::ExistingFile) o->check(CLI::ExistingFile);
    if (check == PathCheck::ExistingDirectory) o->check(CLI::ExistingDirectory);
    if (check == PathCheck::ExistingPath) o->check(CLI::ExistingPath);
    return Keep(o);
  }
  OptionId AddInt(const std::string& name, int& value, const std::string& help, NumberCheck check) override {
    return Keep(Checked(app_.add_option(name, value, help), check));
  }
  OptionId AddInt(const std::string& name, std::int64_t& value, const std::string& help, NumberCheck check) override {
    return Keep(Checked(app_.add_option(name, value, help), check));
  }
  OptionId AddUnsigned(const std::string& name, std::uint64_t& value, const std::string& help) override {
    return Keep(app_.add_option(name, value, help)->check(kUnsigned64));
  }
  OptionId AddDouble(const std::string& name, double& value, const std::string& help, NumberCheck check) override {
    // The finite check applies to every double option, whichever NumberCheck the caller picks.
    return Keep(Checked(app_.add_option(name, value, help)->check(kFinite), check));
  }
  void Needs(OptionId option, OptionId needed) override { At(option)->needs(At(needed)); }
  // Counts occurrences found by the parse, so the answer means something only after it.
  bool Given(OptionId option) const override { return At(option)->count() > 0; }

 private:
  static CLI::Option* Checked(CLI::Option* o, const NumberCheck& check) {
    if (check.kind == NumberCheck::Kind::NonNegative) o->check(CLI::NonNegativeNumber);
    // Both ends of the range are accepted.
    if (check.kind == NumberCheck::Kind::Range) o->check(CLI::Range(check.min, check.max));
    return o;
  }
  OptionId Keep(CLI::Option* o) {
    options_.push_back(o);
    // The id is the index just filled: the first option kept gets 0.
    return {static_cast<int>(options_.size()) - 1};
  }
  CLI::Option* At(OptionId id) const {
    // An id from another set, or none: our bug, refused loudly rather than read out of bounds.
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= options_.size()) {
      throw CLI::BadNameString("option id " + std::to_string(id.index) + " was not declared in this set");
    }
    return options_[static_cast<std::size_t>(id.index)];
  }

  CLI::App& app_;
  // The options belong to app_, which has to outlive this set.
  std::vector<CLI::Option*> options_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& description,
                                   const std::function<void(OptionSet&)>& addOptions) {
  ParsedCommandLine out;
  AppOptions& o = out.options;
  CLI::App app{description};
  app.allow_extras(false);
  CliOptionSet cli(app);
  // Default arguments come from the static type. The overrides in CliOptionSet declare none, so
  // calls that leave out the last argument must go through the interface.
  OptionSet& set = cli;  // the interface's default arguments
  set.AddFlag("--headless", o.headless, "No window and no audio device; everything else runs");
  set.AddText("--data-dir", o.dataDir, "Folder of the save file and the preference store");
  set.AddFlag("--no-save", o.noSave, "Play from a fresh, temporary data folder; nothing is saved");
  set.AddText("--content", o.contentDir, "Content folder, or content archive (.zip)", PathCheck::ExistingPath);
  set.AddText("--scene", o.scene, "Scene to start, a path inside the content folder");
  set.AddDouble("--seconds", o.seconds, "Stop after S seconds of game time", NumberCheck::NonNegative());
  set.AddInt("--frames", o.frames, "Stop after N frames", NumberCheck::NonNegative());
  // The main loop takes a frameDt of zero or less as real-time play, so the lower bound keeps a
  // given value from being read as none.
  set.AddDouble("--frame-dt", o.frameDt, "Every frame advances game time by DT seconds",
                NumberCheck::Range(0.0001, 1.0));
  const OptionId seed = set.AddUnsigned("--seed", o.seed, "Seed of the random source");
  set.AddText("--summary", o.summary, "Write a JSON summary at exit to FILE, or - for stdout");
  set.AddText("--screenshot", o.screenshot, "Write a PNG of the frame at --screenshot-at to FILE");
  set.AddDouble("--screenshot-at", o.screenshotAt, "Game time of the screenshot", NumberCheck::NonNegative());
  set.AddText("--record-input", o.recordInput, "Record the input to FILE (replay it with --replay-input)");
  set.AddText("--replay-input", o.replayInput, "Play the input recorded in FILE", PathCheck::ExistingFile);
  // Has to run before the parse, or the added options would be unknown arguments. An empty
  // function is skipped because calling it would throw.
  if (addOptions) addOptions(set);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A help request also arrives as a ParseError, with code 0. CLI11 has different codes for
    // different errors; they are all reduced to 2.
    const int code = app.exit(e);
    out.exitCode = code == 0 ? 0 : 2;
    return out;
  }
  // Recorded separately because the value alone cannot show whether the user typed it; without it
  // the run uses its own fixed seed.
  o.seedSet = set.Given(seed);
  return out;
}

}  // namespace host
