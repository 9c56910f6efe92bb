#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr const char* kTemporaryPattern = ".tolvarine-XXXXXX";

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // A short name of its own, so a final name as long as the file system allows still fits.
  std::string pattern = (folder / kTemporaryPattern).string();
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) return Fail(error, "cannot create a temporary file in " + folder.string());
  bool ok = WriteAll(fd.get(), bytes) || Fail(error, "cannot write " + pattern);
  // mkstemp makes the file private; saves and archives are ordinary user files.
  ok = ok && (::fchmod(fd.get(), 0644) == 0 || Fail(error, "cannot set the mode of " + pattern));
  ok = ok && (::fsync(fd.get()) == 0 || Fail(error, "cannot flush " + pattern));
  ok = ok && (fd.Close() || Fail(error, "cannot close " + pattern));
  ok = ok && (::rename(pattern.c_str(), path.c_str()) == 0 ||
              Fail(error, "cannot replace " + path.string()));
  if (!ok) ::unlink(pattern.c_str());
  return ok;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  size_t maxSize) {
  // Non-blocking, so a FIFO or device under a data file's name is refused instead of waited on;
  // regular files read the same either way.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxSize) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // the file shrank while being read: keep what is there
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace platform
