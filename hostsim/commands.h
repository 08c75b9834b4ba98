// Two subcommands of the `tolmeda` program that work with the in-memory
// host:
//
//   tolmeda register [--registry FILE] [--unregister] [LIBRARY]
//       Writes the add-in's registration (or removes it) in the host's
//       registry file.  LIBRARY defaults to the add-in library of the build
//       (../addin/libquorvane.so beside the program).
//
//   tolmeda popup [--toolbar|--menu] [--json] [--language ID|TAG] [--email]
//                 [--version V] [--registry FILE] [--library PATH]
//                 FILE OFFSET[:LENGTH]
//       Opens FILE (see hostsim/document.h for its markup) with the cursor,
//       or a selection of LENGTH characters, at OFFSET; starts the host, which
//       loads the add-in as registered (in FILE's own registry unless
//       --registry names one); opens the toolbar's or the menu's popup, whose
//       macro calls the add-in's entry point; prints the popup as an indented
//       tree (hostsim/snapshot.h) or, with --json, as one JSON object.
//
// Both return the exit status: 0 done, 1 the add-in could not do it, 2 bad
// usage or input.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hostsim {

int register_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int popup_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// $TOLMEDA_REGISTRY, else registry.ini in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config) under "tolmeda".
std::string default_registry_path();
// The add-in library of the build the running program belongs to.
std::string default_addin_library();

}  // namespace hostsim
