#pragma once
// The host's log: information, warning and error lines to stderr and, once a file is opened,
// to a log file in the data folder. Lines read "[W] text"; failures a player can hit start their
// text with a stable code ("save.corrupt: ...").
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace host {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  // Receives every line written (level and text without the prefix). Returns a token.
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view text);

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Info, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Warning, f, std::forward<A>(a)...);
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Emit(LogLevel::Error, f, std::forward<A>(a)...);
  }

  // Appends to this file from now on (creating folders is the caller's task). False when it
  // cannot be opened; stderr logging goes on regardless.
  static bool OpenFile(const std::string& path);
  static void CloseFile();

  // Lines below this level are dropped from stderr (the file and sinks get everything).
  static void SetStderrLevel(LogLevel level);

  // Extra receivers, for tests and tools. Remove with the returned token.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);

 private:
  // Formats on the stack: a line of up to kInlineChars characters costs no heap allocation.
  static constexpr std::size_t kInlineChars = 256;
  template <class... A>
  static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    fmt::basic_memory_buffer<char, kInlineChars> line;
    fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
    Write(level, std::string_view(line.data(), line.size()));
  }
};

}  // namespace host
