#include "host/core/log.h"

#include "host/core/utf8.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  LogLevel stderrLevel = LogLevel::Info;
  std::mutex sinksMutex;  // guards sinks and nextToken: lines may come from more than one thread
  std::vector<std::pair<int, std::shared_ptr<Log::Sink>>> sinks;
  int nextToken = 1;
};

// A sink that logs must not recurse into itself (per thread: another thread's line is no recursion).
thread_local bool tInSink = false;
// The sinks of the line being written: shared, so a sink removed meanwhile lives until it returns,
// and kept per thread, so writing a line allocates nothing once it has seen the most sinks.
thread_local std::vector<std::shared_ptr<Log::Sink>> tSinkSnapshot;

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
  if (!tInSink) {
    tInSink = true;
    {
      std::lock_guard<std::mutex> lock(s.sinksMutex);
      for (const auto& [token, sink] : s.sinks) tSinkSnapshot.push_back(sink);
    }
    for (const auto& sink : tSinkSnapshot) (*sink)(level, text);
    tSinkSnapshot.clear();
    tInSink = false;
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
  std::lock_guard<std::mutex> lock(s.sinksMutex);
  int token = s.nextToken++;
  s.sinks.emplace_back(token, std::make_shared<Sink>(std::move(sink)));
  return token;
}

void Log::RemoveSink(int token) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.sinksMutex);
  std::erase_if(s.sinks, [token](const auto& p) { return p.first == token; });
}

}  // namespace host
