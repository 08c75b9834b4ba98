// Reading whole files, bounded.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The whole content of a file, as bytes.  Raises RuntimeError naming the path:
// 53 when it does not exist, 70 when it may not be read, 75 when it is not a
// regular file, cannot be read, or is larger than `max_bytes`.
std::string read_file(const std::string& path, std::size_t max_bytes);

}  // namespace platform
