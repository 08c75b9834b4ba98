// File-name routines of the add-in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::host {

// The error every routine here raises on failure; it gives no description.
inline constexpr std::int32_t kErrFileNames = static_cast<std::int32_t>(0x80041000);

// `folder`, a "/" unless it already ends with one, and `file`.
std::string MakeFileSpec(std::string_view folder, std::string_view file);
// `path` unchanged when it ends with "/", otherwise `path` and "/".
std::string AddBackSlash(std::string_view path);

}  // namespace quorvane::host
