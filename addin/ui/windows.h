// The add-in's one instance of each window, and the window toolkit in use.
#pragma once

#include "addin/ui/frmBuruz.h"
#include "addin/ui/frmInformazioGehiago.h"

namespace quorvane::ui {

// Where the consultation window finds the host application.  Set by the
// host integration; unset, the window finds none.
void set_window_application(frmInformazioGehiago::ApplicationSource application);

frmInformazioGehiago& consultation_window();
frmBuruz& about_window();
// Unloads both windows (those that are loaded).
void unload_windows();

}  // namespace quorvane::ui
