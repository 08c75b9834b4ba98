// The exports of libquorvane.so: the two factories through which the host
// creates the add-in's connection object and its application object.
//
//   platform::host::AddInConnection* CreateConnect(void);
//       A new `Connect`.  The caller owns it and deletes it before closing the
//       library.  Null only when it cannot be made.
//   platform::host::Dispatch* CreateGlobal(void);
//       A new `Global`, owned the same way.
//
// Neither lets an exception out.
#pragma once

#include "platform/host/addin.h"

#define QUORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {
QUORVANE_EXPORT platform::host::AddInConnection* CreateConnect();
QUORVANE_EXPORT platform::host::Dispatch* CreateGlobal();
}
