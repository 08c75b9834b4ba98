// The subcommands of the `tolmeda` program that work with the in-memory host
// and the add-in library:
//
//   tolmeda register [--registry FILE] [--unregister] [LIBRARY]
//       Writes the add-in's registration (or removes it) in the host's
//       registry file (default_registry_path unless --registry names one).
//
//   tolmeda popup [--toolbar|--menu] [--json] [--language ID|TAG] [--email]
//                 [--version V] [--registry FILE] [--library LIBRARY]
//                 FILE OFFSET[:LENGTH]
//       Opens FILE (see hostsim/document.h for its markup) with the cursor,
//       or a selection of LENGTH characters, at OFFSET; starts the host, which
//       loads the add-in as registered (in FILE's own registry unless
//       --registry names one); opens the toolbar's or the menu's popup, whose
//       macro calls the add-in's entry point; prints the popup as an indented
//       tree (hostsim/snapshot.h) or, with --json, as one JSON object.
//
// LIBRARY defaults to `default_library`, the add-in library of the add-in's
// folder.  Both return the program's exit status (cli/commands.h):
// kExitSuccess done, kExitUsage bad usage or input, kExitFailure the add-in
// could not be loaded or could not do it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tolmeda::cli {

int register_command(const std::vector<std::string>& args, const std::string& default_library, std::ostream& out,
                     std::ostream& err);
int popup_command(const std::vector<std::string>& args, const std::string& default_library, std::ostream& out,
                  std::ostream& err);

// $TOLMEDA_REGISTRY, else registry.ini in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config) under "tolmeda".
std::string default_registry_path();

}  // namespace tolmeda::cli
