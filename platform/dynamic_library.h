// Binding of shared libraries by name, on first use.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {

// A library bound by file name (found by the platform's ordinary library
// search: the caller's RUNPATH, LD_LIBRARY_PATH, the system folders), opened
// on the first request for one of its entry points and closed when this
// object goes away or `close()` is called.  Entry points are cached by name.
// A missing library or entry point raises RuntimeError (53 or 453), never a
// crash; so does a file that is not a whole shared library for this machine
// (53): it is checked before the loader maps it, and the file checked is the
// file loaded.
class DynamicLibrary {
 public:
  explicit DynamicLibrary(std::string file_name);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  const std::string& file_name() const { return file_name_; }
  bool is_open() const { return handle_ != nullptr; }

  // The address of an exported function, cast to its type.
  template <typename Function>
  Function* entry(const std::string& name) {
    return reinterpret_cast<Function*>(address_of(name));
  }

  void close();

 private:
  void open();
  void* address_of(const std::string& name);

  std::string file_name_;
  void* handle_ = nullptr;
  std::map<std::string, void*, std::less<>> entries_;
};

}  // namespace platform
