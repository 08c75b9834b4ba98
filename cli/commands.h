// The subcommands of the `tolmeda` program.  Each one gets its own arguments
// (after its name) and returns the program's exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tolmeda::cli {

inline constexpr int kExitSuccess = 0;  // found, done
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 3;  // the add-in's data could not be loaded

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;    // arguments after the name
  const char* summary;  // one line
  int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err);

// Every subcommand, in the order the help lists them.
inline const Command kCommands[] = {
    {"lookup", "[--eu|--fr] LEMMA",
     "list what the consultation window shows for a lemma (default --eu: Basque to French)", run_lookup},
};

}  // namespace tolmeda::cli
