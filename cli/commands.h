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
inline constexpr int kExitOutput = 4;   // the standard output could not be written

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;    // arguments after the name
  const char* summary;  // one line
  int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

int run_lemmatize(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_register(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_popup(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_office_install(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_office_uninstall(const Arguments& arguments, std::ostream& out, std::ostream& err);

// Every subcommand, in the order the help lists them.
inline const Command kCommands[] = {
    {"lemmatize", "[--eu|--fr] [--json] WORD|-",
     "print the candidate list of a word: its lemmas and its variants (default --eu: Basque)", run_lemmatize},
    {"lookup", "[--eu|--fr] [--json] WORD|-",
     "lemmatize a word and list what the consultation window shows for it (default --eu: Basque to French)",
     run_lookup},
    {"register", "[--registry FILE] [--unregister] [LIBRARY]",
     "register the add-in with the host (default registry: $TOLMEDA_REGISTRY or ~/.config/tolmeda/registry.ini)",
     run_register},
    {"popup",
     "[--toolbar|--menu] [--json] [--language ID|TAG] [--email] [--version V] [--registry FILE] [--library LIBRARY] "
     "FILE OFFSET[:LENGTH]",
     "open FILE in the in-memory host with the cursor at OFFSET, start the add-in and print its quick popup",
     run_popup},
    {"office-install", "[--shared] [--oxt FILE]",
     "install the LibreOffice Writer extension (build/tolmeda.oxt) for this user, or for every user (--shared)",
     run_office_install},
    {"office-uninstall", "[--shared]", "remove the LibreOffice Writer extension", run_office_uninstall},
};

}  // namespace tolmeda::cli
