#include "host/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace host {
namespace {

std::mutex g_faultMutex;
AtomicWriteFault g_fault;
AtomicWriteSteps g_lastSteps;  // guarded by g_faultMutex

AtomicWriteFault CurrentFault() {
  std::lock_guard lock(g_faultMutex);
  return g_fault;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

Error WriteError(const std::filesystem::path& path, std::string_view step, int err) {
  return Error{"storage.write_failed", fmt::format("cannot write {} ({}): {}", path.string(), step, ErrnoText(err))};
}

// Closes on scope exit unless released; EINTR on close is not retried (the descriptor is gone).
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result: for a written file, close can be where an I/O error shows.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Writes all of `bytes`, retrying short writes and interruptions. Returns 0 or an errno value.
int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  static std::atomic<std::uint64_t> counter{0};
  std::filesystem::path tmp = path;
  tmp += fmt::format(".tmp.{}.{}", ::getpid(), counter.fetch_add(1, std::memory_order_relaxed));
  return tmp;
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); there the
// rename is as durable as that file system allows, which is not a failure of ours.
int SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  FileDescriptor dir(fd);
  if (::fsync(dir.get()) != 0) return errno == EINVAL ? 0 : errno;
  return 0;
}

// The steps of one write, published for LastAtomicWriteStepsForTests when the write returns.
class StepRecord {
 public:
  explicit StepRecord(const AtomicWriteFault& fault) : fault_(fault) {}
  StepRecord(const StepRecord&) = delete;
  StepRecord& operator=(const StepRecord&) = delete;
  ~StepRecord() {
    std::lock_guard lock(g_faultMutex);
    g_lastSteps = steps_;
  }
  // Notes that `step` starts; true when the injected fault makes it fail.
  bool Begin(AtomicWriteStep step) {
    if (steps_.count < static_cast<int>(std::size(steps_.steps))) steps_.steps[steps_.count++] = step;
    return fault_.stage == AtomicWriteFault::Stage::FailStep && fault_.step == step;
  }

 private:
  const AtomicWriteFault& fault_;
  AtomicWriteSteps steps_;
};

}  // namespace

void SetAtomicWriteFaultForTests(AtomicWriteFault fault) {
  std::lock_guard lock(g_faultMutex);
  g_fault = fault;
}

AtomicWriteSteps LastAtomicWriteStepsForTests() {
  std::lock_guard lock(g_faultMutex);
  return g_lastSteps;
}

namespace {
std::atomic<DurableWriteObserver> gDurableWriteObserver{nullptr};
}  // namespace

void SetDurableWriteObserver(DurableWriteObserver observer) { gDurableWriteObserver.store(observer); }

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  const AtomicWriteFault fault = CurrentFault();
  StepRecord record(fault);
  const std::filesystem::path tmp = TemporaryPathFor(path);

  if (record.Begin(AtomicWriteStep::Create)) return WriteError(path, "create temporary", EIO);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return WriteError(path, "create temporary", errno);
  FileDescriptor file(fd);

  auto fail = [&](std::string_view step, int err) -> Status {
    if (file.get() >= 0) file.Close();
    ::unlink(tmp.c_str());
    return WriteError(path, step, err);
  };

  if (record.Begin(AtomicWriteStep::Write)) return fail("write", EIO);
  if (fault.stage == AtomicWriteFault::Stage::AfterBytes) {
    const int err = WriteAll(file.get(), bytes.substr(0, fault.afterBytes));
    return fail("write", err != 0 ? err : EIO);
  }
  if (const int err = WriteAll(file.get(), bytes); err != 0) return fail("write", err);
  if (record.Begin(AtomicWriteStep::SyncFile)) return fail("sync", EIO);
  if (::fsync(file.get()) != 0) return fail("sync", errno);
  if (record.Begin(AtomicWriteStep::Close)) return fail("close", EIO);
  if (file.Close() != 0) return fail("close", errno);
  if (record.Begin(AtomicWriteStep::Rename) || fault.stage == AtomicWriteFault::Stage::BeforeRename) {
    return fail("rename", EIO);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);

  // The new contents are in place from here on; a failed folder sync means they may not survive
  // a power cut, which the caller should still hear about.
  const int err = record.Begin(AtomicWriteStep::SyncFolder) ? EIO : SyncFolder(FolderOf(path));
  if (const DurableWriteObserver observer = gDurableWriteObserver.load(); observer != nullptr) observer();
  if (err != 0) {
    return Error{"storage.sync_failed",
                 fmt::format("wrote {} but could not sync its folder: {}", path.string(), ErrnoText(err))};
  }
  return Status::Ok();
}

Result<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK keeps a FIFO in the way from blocking the open; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      return Error{"storage.not_found", fmt::format("{} does not exist", path.string())};
    }
    return Error{"storage.read_failed", fmt::format("cannot open {}: {}", path.string(), ErrnoText(err))};
  }
  FileDescriptor file(fd);

  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    const int err = errno;
    return Error{"storage.read_failed", fmt::format("cannot stat {}: {}", path.string(), ErrnoText(err))};
  }
  if (!S_ISREG(info.st_mode)) {
    return Error{"storage.read_failed", fmt::format("{} is not a regular file", path.string())};
  }

  const auto tooLarge = [&] {
    return Error{"storage.too_large", fmt::format("{} holds more than {} bytes", path.string(), maxBytes)};
  };
  // The size is checked before reserving and again while reading: the file may grow meanwhile.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      return Error{"storage.read_failed", fmt::format("cannot read {}: {}", path.string(), ErrnoText(err))};
    }
    if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) return tooLarge();
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

Status DeleteFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) {
    const int err = errno;
    if (err == ENOENT) return Status::Ok();
    return Status::Fail("storage.delete_failed", fmt::format("cannot delete {}: {}", path.string(), ErrnoText(err)));
  }
  return Status::Ok();
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
  // Temporaries are "<name>.tmp.<pid>.<counter>" beside the target (TemporaryPathFor).
  const std::string prefix = path.filename().string() + ".tmp.";
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789.") != std::string::npos) continue;
    const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

Status EnsureFolder(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    return Status::Fail("storage.folder_failed",
                        fmt::format("cannot create folder {}: {}", path.string(), ec.message()));
  }
  if (!std::filesystem::is_directory(path, ec)) {
    return Status::Fail("storage.folder_failed", fmt::format("{} exists and is not a folder", path.string()));
  }
  return Status::Ok();
}

}  // namespace host
