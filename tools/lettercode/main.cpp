// tolmeda-lettercode encode|decode
//
// Filters UTF-8 lines through the dictionary's letter code, so that the data
// builders spell lemmas and word forms exactly as the add-in does.
#include <cstring>
#include <iostream>
#include <string>

#include "addin/core/letter_code.h"

namespace {

constexpr char kUsage[] =
    "usage: tolmeda-lettercode encode|decode\n"
    "  Filters UTF-8 lines from standard input through the dictionary's letter code\n"
    "  (encode: \"Été\" becomes \"94et4e\"; decode: the other way).\n"
    "  Exit status: 0 done, 1 the output cannot be written, 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  if (argc != 2 || (std::strcmp(argv[1], "encode") != 0 && std::strcmp(argv[1], "decode") != 0)) {
    std::cerr << kUsage;
    return 2;
  }
  const bool encode = std::strcmp(argv[1], "encode") == 0;
  std::ios::sync_with_stdio(false);
  // Reading a line must not flush the output: one write a line is slow on millions of lines.
  std::cin.tie(nullptr);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << (encode ? quorvane::core::encode_word(line) : quorvane::core::decode_word(line)) << '\n';
  }
  return std::cout ? 0 : 1;
}
