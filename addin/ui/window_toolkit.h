// The window toolkit that the host installed, if any.
#pragma once

#include "addin/ui/window_views.h"

namespace quorvane::ui {

// Installs a toolkit (not owned; null: none, the windows run headless).  The
// add-in's windows that are loaded are unloaded first, so that no view of the
// previous toolkit outlives it.
void set_window_toolkit(WindowToolkit* toolkit);
WindowToolkit* window_toolkit();

}  // namespace quorvane::ui
