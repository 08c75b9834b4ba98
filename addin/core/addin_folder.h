// The add-in's folder: where the add-in library lies, and with it its sibling
// libraries and every data file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dynamic_library.h"

namespace quorvane::core {

// The folder, without a trailing "/".  It is the folder of the loaded module
// that holds this code, unless an override is set.
std::string addin_folder();

// The folder followed by "/" and a file name.
std::string addin_path(std::string_view file_name);

// Sets the folder for programs and tests that do not run from the add-in
// library itself (the command line, the unit tests).  While it is set, the
// sibling libraries are loaded from it too (sibling_library_name).  An empty
// text removes the override.
void set_addin_folder(std::string folder);
bool addin_folder_overridden();

// The name under which a sibling library is bound: its bare file name, found
// by the ordinary library search (the add-in library carries RUNPATH=$ORIGIN),
// or its path inside the overriding folder.
std::string sibling_library_name(std::string_view file_name);

// A sibling library, bound by name on first use (sibling_library_name) and
// bound again when that name has changed since (the folder was overridden).
// A missing library or entry point raises RuntimeError (53 or 453).
class SiblingLibrary {
 public:
  explicit SiblingLibrary(std::string_view file_name) : file_name_(file_name) {}

  platform::DynamicLibrary& get();
  // Closes the library; the next get() binds it again.
  void unbind() {
    library_.reset();
    ++bindings_;
  }
  // Changes whenever the bound library object is replaced or dropped, so
  // that an address taken from it can be kept until then (SiblingEntry).
  unsigned long binding() const { return bindings_; }

 private:
  std::string file_name_;
  std::unique_ptr<platform::DynamicLibrary> library_;
  unsigned long bound_at_change_ = 0;  // the folder's change count when last checked
  unsigned long bindings_ = 0;
};

// An entry point of a sibling library, looked up by name once per binding
// rather than on every call: the lemmatizers and the engine are called
// several times for each word.
template <class Function>
class SiblingEntry {
 public:
  SiblingEntry(SiblingLibrary& library, const char* name) : library_(library), name_(name) {}

  // The entry point; raises as SiblingLibrary does when it is missing.
  Function* get() {
    platform::DynamicLibrary& bound = library_.get();
    if (function_ == nullptr || binding_ != library_.binding()) {
      function_ = nullptr;
      function_ = bound.entry<Function>(name_);
      binding_ = library_.binding();
    }
    return function_;
  }

 private:
  SiblingLibrary& library_;
  std::string name_;
  Function* function_ = nullptr;
  unsigned long binding_ = 0;
};

}  // namespace quorvane::core
