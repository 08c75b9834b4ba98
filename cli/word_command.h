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
  bool batch = false;  // the word was "-": one word a line from standard input
  std::string word;
  // The host's language identifier of the word: 1069 Basque, 1036 French.
  std::int32_t language() const;
};

// Reads "[--eu|--fr] [--json] [--] WORD".  A WORD "-" before any "--" asks
// for the batch form (batch.h).  On bad usage writes the reason and the
// command's usage line to `err` and returns false.
bool parse_word_arguments(const Arguments& arguments, const char* command, std::ostream& err,
                          WordArguments* parsed);

// Loads the lemmatizer of a language (the Basque one for Basque, else the
// French one) from the add-in's folder for its lifetime, reporting a failure
// to load or release as the add-in does.  The other lemmatizer is never
// loaded: a command consults in one language.
class LemmatizerSession {
 public:
  explicit LemmatizerSession(std::int32_t language);
  ~LemmatizerSession();
  LemmatizerSession(const LemmatizerSession&) = delete;
  LemmatizerSession& operator=(const LemmatizerSession&) = delete;

 private:
  std::int32_t language_;
};

using platform::json_string;

}  // namespace tolmeda::cli
