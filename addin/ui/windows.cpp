/*
 * Holds the one consultation window, the one about window, the host application source and the
 * toolkit pointer as function-local statics, each made on first use.
 */
#include "addin/ui/windows.h"

#include <utility>

#include "addin/ui/window_toolkit.h"

namespace quorvane::ui {
namespace {

frmInformazioGehiago::ApplicationSource& application_source() {
  static frmInformazioGehiago::ApplicationSource source;
  return source;
}

WindowToolkit*& toolkit_slot() {
  static WindowToolkit* toolkit = nullptr;
  return toolkit;
}

}  // namespace

void set_window_application(frmInformazioGehiago::ApplicationSource application) {
  application_source() = std::move(application);
}

frmInformazioGehiago& consultation_window() {
  // Reads the source on each call, so a source set after the window exists still applies; while it
  // is unset, this yields null.
  static frmInformazioGehiago window([] {
    const auto& source = application_source();
    return source ? source() : nullptr;
  });
  return window;
}

frmBuruz& about_window() {
  static frmBuruz window;
  return window;
}

void unload_windows() {
  consultation_window().Unload();
  about_window().Unload();
}

void set_window_toolkit(WindowToolkit* toolkit) {
  // Unloads first, so no view made by the old toolkit outlives it.
  unload_windows();
  toolkit_slot() = toolkit;
}

WindowToolkit* window_toolkit() { return toolkit_slot(); }

}  // namespace quorvane::ui
