// The add-in's connection object: what the host calls when it connects,
// starts up, shuts down and disconnects the add-in, and what the add-in
// hears of the host's documents and selection meanwhile.
#pragma once

#include <memory>
#include <string>

#include "addin/core/globals.h"
#include "platform/host/addin.h"

namespace quorvane::host {

using core::kMessageTitle;

class Connect : public platform::host::AddInConnection, public platform::host::ApplicationEvents {
 public:
  // AddInInst, the host's entry for this add-in, is not used.
  void AddinInstance_OnConnection(const std::shared_ptr<platform::host::Application>& Application,
                                  platform::host::ConnectMode ConnectMode,
                                  const std::shared_ptr<platform::host::COMAddIn>& AddInInst,
                                  platform::host::CustomData& custom);
  void AddinInstance_OnStartupComplete(platform::host::CustomData& custom);
  void AddinInstance_OnBeginShutdown(platform::host::CustomData& custom);
  void AddinInstance_OnDisconnection(platform::host::DisconnectMode RemoveMode, platform::host::CustomData& custom);
  void WordInstantzia_DocumentBeforeClose(platform::host::Document& Doc, bool& Cancel);
  void WordInstantzia_WindowSelectionChange(platform::host::Range& Sel);
  // Empties the toolbar's popup; both arguments are ignored.  Failures go to
  // the caller.
  void RemoveAddInCommandBarButtonPopup(std::string& CBR_NAME, std::string& CTL_KEY);

  // The host's interfaces.
  void OnConnection(const std::shared_ptr<platform::host::Application>& application, platform::host::ConnectMode mode,
                    const std::shared_ptr<platform::host::COMAddIn>& addin_instance,
                    platform::host::CustomData& custom) override {
    AddinInstance_OnConnection(application, mode, addin_instance, custom);
  }
  void OnAddInsUpdate(platform::host::CustomData&) override {}
  void OnStartupComplete(platform::host::CustomData& custom) override { AddinInstance_OnStartupComplete(custom); }
  void OnBeginShutdown(platform::host::CustomData& custom) override { AddinInstance_OnBeginShutdown(custom); }
  void OnDisconnection(platform::host::DisconnectMode mode, platform::host::CustomData& custom) override {
    AddinInstance_OnDisconnection(mode, custom);
  }
  void DocumentBeforeClose(platform::host::Document& doc, bool& cancel) override {
    WordInstantzia_DocumentBeforeClose(doc, cancel);
  }
  void WindowSelectionChange(platform::host::Range& selection) override {
    WordInstantzia_WindowSelectionChange(selection);
  }

 private:
  std::shared_ptr<platform::host::Application> host_app_;
  platform::host::EventSubscription WordInstantzia_;
};

// The toolbar-gone notice, with the support address.
std::string toolbar_gone_message(const std::string& support_email);

}  // namespace quorvane::host
