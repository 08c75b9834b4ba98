#include <iostream>

#include "tools/dictc/compiler.h"

int main(int argc, char** argv) { return dictc::run(argc, argv, std::cerr); }
