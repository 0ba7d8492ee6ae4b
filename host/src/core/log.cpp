#include "host/core/log.h"

#include "host/core/utf8.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  LogLevel stderrLevel = LogLevel::Info;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextToken = 1;
  bool inSink = false;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "[I] ";
    case LogLevel::Warning:
      return "[W] ";
    case LogLevel::Error:
      return "[E] ";
  }
  return "[?] ";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view raw) {
  LogState& s = State();
  // Lines quote outside input (file contents, names from a save): the log stays valid UTF-8.
  std::string repaired;
  std::string_view text = raw;
  if (!IsValidUtf8(raw)) {
    repaired = ToValidUtf8(raw);
    text = repaired;
  }
  if (level >= s.stderrLevel) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file != nullptr) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  // A sink that logs must not recurse into itself.
  if (!s.inSink) {
    s.inSink = true;
    auto sinks = s.sinks;
    for (auto& [token, sink] : sinks) sink(level, text);
    s.inSink = false;
  }
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  State().file = std::fopen(path.c_str(), "a");
  return State().file != nullptr;
}

void Log::CloseFile() {
  if (State().file != nullptr) {
    std::fclose(State().file);
    State().file = nullptr;
  }
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int token = s.nextToken++;
  s.sinks.emplace_back(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [token](const auto& p) { return p.first == token; });
}

}  // namespace host
