// Command line of tolmeda-fstc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fst/writer.h"
#include "tools/fstc/compiler.h"

namespace tolmeda::fstc {

struct Options {
  std::vector<std::string> inputs;  // "-" is the standard input
  std::string output;
  vastrel::fst::Layout layout = vastrel::fst::Layout::kStandard;
  CompileOptions compile;
  // Properties in the order they are written.
  std::vector<std::pair<std::string, vastrel::fst::PropertyValue>> properties;
  // Seconds since 1970 for the file date; empty for the present moment.
  std::optional<std::int64_t> file_time;
  bool verbose = false;
  bool help = false;
};

extern const char kUsage[];

// Reads the arguments (without the program name) and the value of
// SOURCE_DATE_EPOCH (nullptr when unset).  Returns false with the reason in
// *error.
bool parse_options(const std::vector<std::string_view>& args, const char* source_date_epoch,
                   Options* options, std::string* error);

}  // namespace tolmeda::fstc
