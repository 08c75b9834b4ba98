// The dictionary compiler: turns a dictionary source (UTF-8 lines of
// headword, TAB, record; see data/README.md) into the engine's data file and
// index for one direction.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "peers/menkarot/format.h"

namespace dictc {

struct Diagnostic {
  std::size_t line;
  std::string message;
};

struct Compiled {
  std::vector<menkarot::Entry> entries;  // sorted by key; empty when there are errors
  std::vector<Diagnostic> errors;        // in line order
  std::vector<Diagnostic> warnings;      // in line order
};

// Reads a whole source.  Refused, each with its line: malformed UTF-8, a
// character outside Windows-1252, a line without TAB, an empty headword, a
// TAB, NUL or other control character in a record, two headwords with the same
// key.  Records that break the record grammar only draw a warning.
Compiled compile_source(std::string_view source);

// The first way in which `record` breaks the record grammar, or the empty
// text.  Markers are found whatever their letter case, as readers find them.
std::string grammar_problem(std::string_view record);

// The program: `tolmeda-dictc SOURCE DATA_OUT INDEX_OUT`.  Messages go to
// `err` as "FILE:LINE: error: ..." or "FILE:LINE: warning: ...".  Returns the
// exit status; on failure neither output is written.
int run(int argc, const char* const* argv, std::ostream& err);

// What the program prints for --help, and with a usage error.
extern const char kUsage[];

}  // namespace dictc
