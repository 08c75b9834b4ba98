/*
 * Builds file paths by joining with "/", turning any standard exception, such as a failed
 * allocation, into a RuntimeError carrying kErrFileNames and the routine's name.
 */
#include "addin/host/modFileNames.h"

#include "platform/runtime_error.h"

namespace quorvane::host {

std::string MakeFileSpec(std::string_view folder, std::string_view file) {
  try {
    return AddBackSlash(folder) + std::string(file);
  } catch (const std::exception&) {
    throw platform::RuntimeError(kErrFileNames, "modFileNames.MakeFileSpec", "");
  }
}

std::string AddBackSlash(std::string_view path) {
  try {
    std::string out(path);
    // So "" becomes "/" and "a" becomes "a/".
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out;
  } catch (const std::exception&) {
    throw platform::RuntimeError(kErrFileNames, "modFileNames.AddBackSlash", "");
  }
}

}  // namespace quorvane::host
