// The exports of libquorvane.so.
//
// The host creates the add-in's objects:
//
//   platform::host::AddInConnection* CreateConnect(void);
//       A new `Connect`.  The caller owns it and deletes it before closing the
//       library.  Null only when it cannot be made.
//   platform::host::Dispatch* CreateGlobal(void);
//       A new `Global`, owned the same way.
//
// and may hand the add-in its own ways of showing things:
//
//   int QuorvaneWindowViewsVersion(void);
//       The quorvane::ui::kWindowViewsVersion the library was built with.  A
//       host installs a toolkit only when it equals the version the host was
//       built with (addin/ui/window_views.h).
//   void QuorvaneSetWindowToolkit(quorvane::ui::WindowToolkit* toolkit);
//       Installs the toolkit that makes the views of the consultation window
//       and of the about window; null removes it (the windows then run
//       headless: they keep their state and show nothing).  Not owned: it
//       must stay alive until it is replaced or removed, or the library is
//       closed.  The windows that are loaded are unloaded first, so no view
//       of the toolkit being replaced is used afterwards.
//   platform::MessageBoxService* QuorvaneSetMessageBoxService(platform::MessageBoxService* service);
//       Installs the service that shows the add-in's message boxes (not owned,
//       kept alive the same way); null puts back the add-in's own, which
//       writes "title: text" lines to the standard error stream.  Returns the
//       service it replaces (null when that was the add-in's own).  A service
//       must not call back into the add-in while it shows a message.
//
// Every function runs on the host's one user-interface thread.  None lets an
// exception out.
#pragma once

#include "addin/ui/window_views.h"
#include "platform/host/addin.h"
#include "platform/message_box.h"

#define QUORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {
QUORVANE_EXPORT platform::host::AddInConnection* CreateConnect();
QUORVANE_EXPORT platform::host::Dispatch* CreateGlobal();
QUORVANE_EXPORT int QuorvaneWindowViewsVersion();
QUORVANE_EXPORT void QuorvaneSetWindowToolkit(quorvane::ui::WindowToolkit* toolkit);
QUORVANE_EXPORT platform::MessageBoxService* QuorvaneSetMessageBoxService(platform::MessageBoxService* service);
}

// The types of the exports, for hosts that bind them by name.
using QuorvaneWindowViewsVersionFunction = int();
using QuorvaneSetWindowToolkitFunction = void(quorvane::ui::WindowToolkit*);
using QuorvaneSetMessageBoxServiceFunction = platform::MessageBoxService*(platform::MessageBoxService*);
