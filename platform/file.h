// Reading whole files, bounded.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Why a file could not be read whole; `error` is the errno of kOpen and kRead.
struct FileFailure {
  enum Kind { kNone, kOpen, kNotRegular, kTooLarge, kRead, kShrank } kind = kNone;
  int error = 0;
  explicit operator bool() const { return kind != kNone; }
};

// Opens a regular file for reading and returns its descriptor, or -1 with the
// reason in `why` (kOpen or kRead, or kNotRegular).  Anything but a regular
// file is refused without waiting: a folder would open and fail only at its
// first read, a device such as /dev/zero never ends, and opening a named pipe
// blocks until a writer comes.
int open_regular_file(const std::string& path, FileFailure& why);

// The whole content of a regular file of at most `max_bytes` into `out`.
// A file that shrinks while it is read gives kShrank with what was read.
FileFailure read_regular_file(const std::string& path, std::size_t max_bytes, std::string& out);

// The whole content of a file, as bytes.  Raises RuntimeError naming the path:
// 53 when it does not exist, 70 when it may not be read, 75 when it is not a
// regular file, cannot be read, or is larger than `max_bytes`.
std::string read_file(const std::string& path, std::size_t max_bytes);

}  // namespace platform
