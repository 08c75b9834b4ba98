// Opening a help file: the viewer program of the settings, started as a
// process of its own with the file's path as its one argument.  No shell
// reads the command, and the add-in does not wait for the viewer.
#pragma once

#include <string>

namespace quorvane::ui {

struct HelpLaunch {
  bool ok = false;
  std::string reason;  // why the viewer did not start, when it did not
};

// Starts `viewer` (a program name, looked up on PATH, or a path) with `path`
// as its one argument.  Fails, without starting anything, when the file does
// not exist or the viewer cannot be started.  The viewer is not a child of
// this process for long: nothing is left to reap.
HelpLaunch start_help_viewer(const std::string& viewer, const std::string& path);

// The message shown when a help file could not be opened.
std::string help_not_opened_message(const std::string& path, const std::string& reason);

}  // namespace quorvane::ui
