// What the add-in writes lives in the user's data folder, never in the
// add-in's own folder, which may be read-only (a system-wide install, an
// unpacked office extension).
#pragma once

#include <string>

namespace quorvane::host {

// $XDG_DATA_HOME/tolmeda, or ~/.local/share/tolmeda; made when missing.  A
// folder that cannot be made is still returned: writing there then fails as
// any write does.
std::string user_data_folder();

// The working template: kWorkingTemplate in services().user_data_folder().
std::string working_template_path();

// Copies `from` onto `to` through a temporary file in `to`'s folder and a
// rename, so that another process reading `to` meanwhile sees the old file or
// the new one, never a half-written one.  Failures raise
// std::filesystem::filesystem_error; `to` is then unchanged.
void copy_replacing(const std::string& from, const std::string& to);

}  // namespace quorvane::host
