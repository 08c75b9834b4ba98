/*
 * Reads whole regular files up to a size limit and turns failures into RuntimeError numbers.
 * open_regular_file refuses anything but a regular file. read_regular_file adds the size check and
 * the read loop, and reports a FileFailure instead of raising. read_file maps that FileFailure
 * onto an error, going through fail_errno for the kinds that carry an errno.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/runtime_error.h"

namespace platform {
namespace {

[[noreturn]] void fail(std::int32_t number, const std::string& path, const std::string& why) {
  throw RuntimeError(number, "File", why + ": " + path);
}

[[noreturn]] void fail_errno(const std::string& path, int error) {
  // ENOENT and ENOTDIR become file-not-found, EACCES and EPERM become permission denied, and any
  // other errno becomes the generic access error with its strerror text.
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

int open_regular_file(const std::string& path, FileFailure& why) {
  // O_NOCTTY keeps an opened terminal from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = {FileFailure::kOpen, errno};
    return -1;
  }
  struct stat info {};
  // Both failures below close the descriptor before returning -1, so the caller owns a descriptor
  // only on success.
  if (::fstat(fd, &info) != 0) {
    why = {FileFailure::kRead, errno};
  } else if (!S_ISREG(info.st_mode)) {
    why = {FileFailure::kNotRegular, 0};
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

FileFailure read_regular_file(const std::string& path, std::size_t max_bytes, std::string& out) {
  FileFailure why;
  Descriptor file{open_regular_file(path, why)};
  if (file.fd < 0) return why;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return {FileFailure::kRead, errno};
  // The buffer is sized once from fstat; a file of exactly max_bytes is accepted, and one byte
  // more gives kTooLarge.
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > max_bytes) return {FileFailure::kTooLarge, 0};
  out.assign(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t have = 0;
  while (have < out.size()) {
    const ssize_t n = ::read(file.fd, out.data() + have, out.size() - have);
    // A read interrupted by a signal is retried without advancing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {FileFailure::kRead, errno};
    // A zero read before the buffer is full means the file shrank after fstat, so the result is
    // cut to the bytes read; bytes added after fstat are never read.
    if (n == 0) {
      out.resize(have);
      return {FileFailure::kShrank, 0};
    }
    have += static_cast<std::size_t>(n);
  }
  return {};
}

std::string read_file(const std::string& path, std::size_t max_bytes) {
  std::string bytes;
  const FileFailure why = read_regular_file(path, max_bytes, bytes);
  switch (why.kind) {
    case FileFailure::kNone:
    case FileFailure::kShrank:  // what was there when we read it
      return bytes;
    case FileFailure::kNotRegular:
      fail(kErrPathFileAccess, path, "Path/File access error (not a regular file)");
    case FileFailure::kTooLarge:
      fail(kErrPathFileAccess, path,
           "Path/File access error (larger than " + std::to_string(max_bytes) + " bytes)");
    case FileFailure::kOpen:
    case FileFailure::kRead:
      break;
  }
  // Only kOpen and kRead reach this point, and their saved errno picks the error number.
  fail_errno(path, why.error);
}

}  // namespace platform
