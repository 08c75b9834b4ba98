#include "addin/core/addin_folder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace quorvane::core {
namespace {

std::string& override_folder() {
  static std::string folder;
  return folder;
}

// Counts the changes of the override, so that a bound sibling library knows
// without building its name again whether that name may have changed.
unsigned long& folder_changes() {
  static unsigned long changes = 0;
  return changes;
}

std::string folder_of(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

}  // namespace

std::string addin_folder() {
  if (!override_folder().empty()) return override_folder();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&addin_folder), &info) != 0 && info.dli_fname != nullptr) {
    // A module loaded by a relative name (a program started as "build/bin/x")
    // is named relative to the current folder.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(info.dli_fname, error);
    return folder_of(error ? std::string(info.dli_fname) : absolute.lexically_normal().string());
  }
  return ".";
}

std::string addin_path(std::string_view file_name) {
  std::string folder = addin_folder();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  folder.append(file_name);
  return folder;
}

void set_addin_folder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  override_folder() = std::move(folder);
  ++folder_changes();
}

bool addin_folder_overridden() { return !override_folder().empty(); }

std::string sibling_library_name(std::string_view file_name) {
  return addin_folder_overridden() ? addin_path(file_name) : std::string(file_name);
}

platform::DynamicLibrary& SiblingLibrary::get() {
  // Every lookup passes here: the name is built again only after the folder
  // was set anew.
  if (library_ && bound_at_change_ == folder_changes()) return *library_;
  const std::string name = sibling_library_name(file_name_);
  if (!library_ || library_->file_name() != name) {
    library_ = std::make_unique<platform::DynamicLibrary>(name);
    ++bindings_;
  }
  bound_at_change_ = folder_changes();
  return *library_;
}

}  // namespace quorvane::core
