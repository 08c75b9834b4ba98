// tolmeda register ... and tolmeda popup ...: the in-memory host's commands
// (hostsim/commands.h), with the add-in library of the add-in's folder.
#include <ostream>

#include "addin/core/addin_folder.h"
#include "cli/commands.h"
#include "hostsim/commands.h"

namespace tolmeda::cli {

int run_register(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return hostsim::register_command(arguments, quorvane::core::addin_path("libquorvane.so"), out, err);
}

int run_popup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  return hostsim::popup_command(arguments, quorvane::core::addin_path("libquorvane.so"), out, err);
}

}  // namespace tolmeda::cli
