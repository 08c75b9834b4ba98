/*
 * Answers the host's add-in and application events. Connection subscribes to the host's events,
 * stores the application, copies the shipped template over the working template in the user's data
 * folder, and runs start-up at once unless the host is starting. Start-up loads every data set and
 * makes the one AddIn. Disconnection releases the data sets and windows, shuts the AddIn down when
 * needed, and drops the host references last.
 */
#include "addin/host/Connect.h"

#include <exception>
#include <iostream>

#include "addin/host/AddIn.h"
#include "addin/host/globals.h"
#include "addin/host/lifecycle.h"
#include "addin/host/modFileNames.h"
#include "addin/host/services.h"
#include "addin/host/user_folder.h"
#include "addin/ui/popup.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"

namespace quorvane::host {

namespace ph = platform::host;

using platform::skip_failure;

std::string toolbar_gone_message(const std::string& support_email) {
  return "Kanpoko arrazoiengatik 'Tolmeda EU/FR Hiztegia' aplikazioa deskargatua izan da (beste programa baten "
         "instalazioaren eraginez izan daiteke).\nMesedez, jar zaitez harremanetan Ibarkel enpresarekin (" +
         support_email + ").";
}

void Connect::AddinInstance_OnConnection(const std::shared_ptr<ph::Application>& Application,
                                         ph::ConnectMode ConnectMode, const std::shared_ptr<ph::COMAddIn>&,
                                         ph::CustomData& custom) {
  WordInstantzia_ = ph::object(Application).Subscribe(*this);
  word_app = Application;
  // Cleared at each connection, so a lost toolbar is reported once per connection.
  unload_noticed = false;
  // Start-up goes on without the working template, but without it the
  // add-in has no toolbar: the reason goes to the error stream, where a
  // user or an administrator looks for it.
  std::string working;
  try {
    // Set before the copy so that the error message can name the path.
    working = working_template_path();
    copy_replacing(MakeFileSpec(services().addin_folder(), kShippedTemplate), working);
  } catch (const std::exception& e) {
    std::cerr << kMessageTitle << ": the working template " << working << " could not be written: " << e.what()
              << '\n';
  } catch (...) {
  }
  try {
    host_app_ = Application;
    // Only a start-up connection is followed by the host's own start-up-complete call; any other
    // mode runs start-up here.
    if (ConnectMode != ph::ConnectMode::kStartup) AddinInstance_OnStartupComplete(custom);
  } catch (...) {
  }
}

void Connect::AddinInstance_OnStartupComplete(ph::CustomData&) {
  // Outside the try: a data set that fails to load leaves the AddIn unmade, and the failure goes
  // to the caller.
  load_all();
  try {
    current_addin = std::make_shared<AddIn>();
    current_addin->Startup(host_app_);
  } catch (...) {
    current_addin.reset();
  }
}

void Connect::AddinInstance_OnBeginShutdown(ph::CustomData&) {
  skip_failure([] { ph::object(current_addin).Shutdown(); });
  current_addin.reset();
}

void Connect::AddinInstance_OnDisconnection(ph::DisconnectMode RemoveMode, ph::CustomData& custom) {
  Services& s = services();
  s.release_lemmatizers();
  s.unload_engine();
  s.unload_category_files();
  s.unload_category_names();
  s.unload_windows();
  // A host shutdown brings its own begin-shutdown call; any other disconnection shuts the AddIn
  // down here.
  if (RemoveMode != ph::DisconnectMode::kHostShutdown) skip_failure([&] { AddinInstance_OnBeginShutdown(custom); });
  host_app_.reset();
  word_app.reset();
  WordInstantzia_.reset();
}

void Connect::WordInstantzia_DocumentBeforeClose(ph::Document&, bool&) {
  try {
    std::string name = ui::kToolbarName;
    std::string key = name + " Popup";
    RemoveAddInCommandBarButtonPopup(name, key);
    ph::object(word_app).Templates()->Item(working_template_path())->SetSaved(true);
  } catch (...) {
  }
}

void Connect::WordInstantzia_WindowSelectionChange(ph::Range&) {
  try {
    // A probe only: when the lookup raises kErrInvalidCall, the toolbar is gone.
    ph::object(word_app).CommandBars()->Item(ui::kToolbarName);
  } catch (const platform::RuntimeError& e) {
    if (e.number() != ph::kErrInvalidCall || unload_noticed) return;
    skip_failure([] {
      platform::show_message(toolbar_gone_message(services().support_email()), kMessageTitle);
      // Set inside the skipped call, after the message, so a message that fails to show is tried
      // again at the next selection change.
      unload_noticed = true;
    });
  } catch (...) {
  }
}

void Connect::RemoveAddInCommandBarButtonPopup(std::string&, std::string&) {
  ph::Application& app = ph::object(word_app);
  app.SetCustomizationContext(app.ActiveDocument());
  ui::empty_popup(ph::object(app.CommandBars()->Item(ui::kToolbarName)->FindControl(ui::kPopupTag)));
}

}  // namespace quorvane::host
