// A lemmatizer library of the build's add-in folder, bound the way the add-in
// binds it, with its three exports.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dynamic_library.h"
#include "tests/lemmatizer/pair_transducer.h"

namespace tolmeda::testing {

class LemmatizerLibrary {
 public:
  // `prefix` is "eu" or "fr"; `file` the library's file name.
  LemmatizerLibrary(const std::string& file, const std::string& prefix)
      : library_(built_addin_folder() + "/" + file),
        load_(library_.entry<std::int32_t(const char*)>(prefix + "_hasieratu")),
        lemmatize_(library_.entry<const char*(const char*)>(prefix + "_lema_lortu")),
        release_(library_.entry<std::int32_t()>(prefix + "_berreskuratu")) {}

  std::int32_t load(const std::string& path) { return load_(path.c_str()); }
  const char* lemmatize(const char* word) { return lemmatize_(word); }
  std::string lemmas(const std::string& word) { return lemmatize_(word.c_str()); }
  std::int32_t release() { return release_(); }

 private:
  platform::DynamicLibrary library_;
  std::int32_t (*load_)(const char*);
  const char* (*lemmatize_)(const char*);
  std::int32_t (*release_)();
};

}  // namespace tolmeda::testing
