/*
 * A lone --help or -h prints the usage on stdout; any other arguments go to dictc::run, which
 * reports on stderr.
 */
#include <cstring>
#include <iostream>

#include "tools/dictc/compiler.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << dictc::kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  return dictc::run(argc, argv, std::cerr);
}
