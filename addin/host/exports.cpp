#include "addin/host/exports.h"

#include <new>

#include "addin/host/AddIn.h"
#include "addin/host/Connect.h"

extern "C" {

platform::host::AddInConnection* CreateConnect() { return new (std::nothrow) quorvane::host::Connect; }

platform::host::Dispatch* CreateGlobal() { return new (std::nothrow) quorvane::host::Global; }

}
