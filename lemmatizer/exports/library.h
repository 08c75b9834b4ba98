// The state and the three operations of a lemmatizer library, the same for
// the Basque and the French one; only the rules differ.  No exception leaves
// an operation.
#pragma once

#include <cstdint>

#include "lemmatizer/exports/slots.h"

namespace vastrel::exports {

// Rules: constructible from a lemmas::Lookup&, with
// `int lemmatize_word(std::string_view)` and `const LemmaTable& table()`.
template <class Rules>
class Library {
 public:
  Library() = default;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  std::int32_t load(const char* path) noexcept {
    try {
      return slots_.load(path);
    } catch (...) {
      return 0;
    }
  }

  const char* lemmatize(const char* word) noexcept {
    int n = 0;
    try {
      lookup_.begin_word();
      if (word != nullptr) n = rules_.lemmatize_word(word);
    } catch (...) {
      n = 0;
    }
    return write_lemma_list(rules_.table(), n, result_);
  }

  std::int32_t release() noexcept {
    slots_.release();
    return 1;
  }

 private:
  Slots slots_;
  KitLookup lookup_{slots_};
  Rules rules_{lookup_};
  ResultBuffer result_{};
};

}  // namespace vastrel::exports
