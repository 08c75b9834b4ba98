// The exports of libquorvane.so: the two factories through which the host
// creates the add-in's connection object and its application object, and the
// way a host hands the add-in its message boxes.
//
//   platform::host::AddInConnection* CreateConnect(void);
//       A new `Connect`.  The caller owns it and deletes it before closing the
//       library.  Null only when it cannot be made.
//   platform::host::Dispatch* CreateGlobal(void);
//       A new `Global`, owned the same way.
//   void SetMessageBoxService(platform::MessageBoxService* service);
//       Shows the add-in's messages through `service` (not owned; it must
//       outlive the library's use of it, or be replaced by null first), the
//       way a host with windows of its own shows them.  Null puts back the
//       default, the standard error stream.
//
// Neither lets an exception out.
#pragma once

#include "platform/host/addin.h"

#define QUORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {
QUORVANE_EXPORT platform::host::AddInConnection* CreateConnect();
QUORVANE_EXPORT platform::host::Dispatch* CreateGlobal();
QUORVANE_EXPORT void SetMessageBoxService(platform::MessageBoxService* service);
}
