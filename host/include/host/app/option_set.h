#pragma once
// OptionSet: the command line as the parts of an app declare it. The host declares its own
// options and every app module adds its own (AppModule::AddOptions) before the one parse; each
// option writes straight into the variable it is given, which must outlive the parse. Unknown
// options and bad values are errors (exit status 2); --help lists every option in declaration
// order.
#include <cstdint>
#include <string>

namespace host {

// A declared option, for Needs and Given.
struct OptionId {
  int index = -1;
};

// What a text option must name (checked at the parse).
enum class PathCheck { None, ExistingFile, ExistingDirectory, ExistingPath };

// The values a number option accepts (checked at the parse).
struct NumberCheck {
  enum class Kind { Any, NonNegative, Range };
  Kind kind = Kind::Any;
  double min = 0;
  double max = 0;

  static NumberCheck NonNegative() { return {Kind::NonNegative, 0, 0}; }
  // min..max, both ends included.
  static NumberCheck Range(double min, double max) { return {Kind::Range, min, max}; }
};

class OptionSet {
 public:
  virtual ~OptionSet() = default;

  // `name` is the long form with its dashes ("--frames"). A flag is true when given.
  virtual OptionId AddFlag(const std::string& name, bool& value, const std::string& help) = 0;
  virtual OptionId AddText(const std::string& name, std::string& value, const std::string& help,
                           PathCheck check = PathCheck::None) = 0;
  virtual OptionId AddInt(const std::string& name, int& value, const std::string& help, NumberCheck check = {}) = 0;
  virtual OptionId AddInt(const std::string& name, std::int64_t& value, const std::string& help,
                          NumberCheck check = {}) = 0;
  virtual OptionId AddUnsigned(const std::string& name, std::uint64_t& value, const std::string& help) = 0;
  virtual OptionId AddDouble(const std::string& name, double& value, const std::string& help,
                             NumberCheck check = {}) = 0;
  // `option` is refused unless `needed` is given too ("--a requires --b").
  virtual void Needs(OptionId option, OptionId needed) = 0;
  // After the parse: whether the option was on the command line.
  virtual bool Given(OptionId option) const = 0;
};

}  // namespace host
