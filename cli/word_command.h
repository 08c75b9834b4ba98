// What the word subcommands (lemmatize, lookup) share: their arguments, the
// lemmatizers loaded for the length of one command, and JSON text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "platform/text.h"

namespace tolmeda::cli {

struct WordArguments {
  bool basque = true;  // --eu (the default) or --fr
  bool direction_given = false;  // --eu or --fr was given
  bool json = false;
  std::string word;
  // The host's language identifier of the word: 1069 Basque, 1036 French.
  std::int32_t language() const;
};

// Reads "[--eu|--fr] [--json] [--] WORD".  On bad usage writes the reason and
// the command's usage line to `err` and returns false.
bool parse_word_arguments(const Arguments& arguments, const char* command, std::ostream& err,
                          WordArguments* parsed);

// Loads both lemmatizers of the add-in's folder for its lifetime, reporting
// what does not load (or release) as the add-in does.
class LemmatizerSession {
 public:
  LemmatizerSession();
  ~LemmatizerSession();
  LemmatizerSession(const LemmatizerSession&) = delete;
  LemmatizerSession& operator=(const LemmatizerSession&) = delete;
};

using platform::json_string;

}  // namespace tolmeda::cli
