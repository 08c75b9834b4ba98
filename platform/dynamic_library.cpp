#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "platform/runtime_error.h"

namespace platform {

DynamicLibrary::DynamicLibrary(std::string file_name) : file_name_(std::move(file_name)) {}

DynamicLibrary::~DynamicLibrary() { close(); }

void DynamicLibrary::close() {
  entries_.clear();
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

void* DynamicLibrary::address_of(const std::string& name) {
  if (const auto it = entries_.find(name); it != entries_.end()) return it->second;
  if (handle_ == nullptr) {
    handle_ = dlopen(file_name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* why = dlerror();
      throw RuntimeError(kErrFileNotFound, "DynamicLibrary",
                         "File not found: " + file_name_ + (why ? std::string(" (") + why + ")" : ""));
    }
  }
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (address == nullptr) {
    throw RuntimeError(kErrEntryPointNotFound, "DynamicLibrary",
                       "Can't find DLL entry point " + name + " in " + file_name_);
  }
  entries_.emplace(name, address);
  return address;
}

}  // namespace platform
