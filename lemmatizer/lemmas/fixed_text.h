// A text in a fixed buffer: the lemmatizer builds its result texts without
// allocating.  Appending past the capacity keeps what fits and reports it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vastrel::lemmas {

template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;  // characters, without the terminating zero

  std::string_view view() const { return {data_.data(), size_}; }
  const char* c_str() const { return data_.data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void clear() { truncate(0); }

  // Keeps the first n characters.
  void truncate(std::size_t n) {
    size_ = std::min(n, size_);
    data_[size_] = '\0';
  }

  // Appends as much of `text` as fits; false when something was left out.
  bool append(std::string_view text) {
    const std::size_t room = Capacity - size_;
    const std::size_t n = std::min(room, text.size());
    std::memcpy(data_.data() + size_, text.data(), n);
    size_ += n;
    data_[size_] = '\0';
    return n == text.size();
  }

  void assign(std::string_view text) {
    clear();
    append(text);
  }

 private:
  std::array<char, Capacity + 1> data_{};
  std::size_t size_ = 0;
};

}  // namespace vastrel::lemmas
