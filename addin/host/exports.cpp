/*
 * C entry points of the library. The factories use nothrow new, so a failed allocation gives null
 * rather than an exception across the C boundary, and the toolkit setter swallows every exception.
 */
#include "addin/host/exports.h"

#include <new>

#include "addin/host/AddIn.h"
#include "addin/host/Connect.h"
#include "addin/ui/window_toolkit.h"

extern "C" {

platform::host::AddInConnection* CreateConnect() { return new (std::nothrow) quorvane::host::Connect; }

platform::host::Dispatch* CreateGlobal() { return new (std::nothrow) quorvane::host::Global; }

int QuorvaneWindowViewsVersion() { return quorvane::ui::kWindowViewsVersion; }

void QuorvaneSetWindowToolkit(quorvane::ui::WindowToolkit* toolkit) {
  try {
    quorvane::ui::set_window_toolkit(toolkit);
  } catch (...) {
  }
}

platform::MessageBoxService* QuorvaneSetMessageBoxService(platform::MessageBoxService* service) {
  platform::MessageBoxService* previous = platform::set_message_box_service(service);
  return previous == platform::default_message_box_service() ? nullptr : previous;
}

}
