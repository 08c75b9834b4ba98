#include "addin/host/exports.h"

#include <new>

#include "addin/host/AddIn.h"
#include "addin/host/Connect.h"
#include "platform/message_box.h"

extern "C" {

platform::host::AddInConnection* CreateConnect() { return new (std::nothrow) quorvane::host::Connect; }

platform::host::Dispatch* CreateGlobal() { return new (std::nothrow) quorvane::host::Global; }

void SetMessageBoxService(platform::MessageBoxService* service) { platform::set_message_box_service(service); }

}
