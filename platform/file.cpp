#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime_error.h"

namespace platform {
namespace {

[[noreturn]] void fail(std::int32_t number, const std::string& path, const std::string& why) {
  throw RuntimeError(number, "File", why + ": " + path);
}

[[noreturn]] void fail_errno(const std::string& path, int error) {
  if (error == ENOENT || error == ENOTDIR) fail(kErrFileNotFound, path, "File not found");
  if (error == EACCES || error == EPERM) fail(kErrPermissionDenied, path, "Permission denied");
  fail(kErrPathFileAccess, path, std::string("Path/File access error (") + std::strerror(error) + ")");
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string read_file(const std::string& path, std::size_t max_bytes) {
  // Opened without waiting: opening a named pipe or a device to read could
  // block until a writer comes.  Anything but a regular file is refused below.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) fail_errno(path, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) fail_errno(path, errno);
  if (!S_ISREG(info.st_mode)) fail(kErrPathFileAccess, path, "Path/File access error (not a regular file)");
  if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    fail(kErrPathFileAccess, path,
         "Path/File access error (larger than " + std::to_string(max_bytes) + " bytes)");
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_errno(path, errno);
    if (n == 0) break;  // the file shrank while we read it
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace platform
