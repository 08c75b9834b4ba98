/*
 * Implements the add-in's late-bound object model: Invoke maps a member name to a property or an
 * entry point, and Global hands out the current AddIn. Startup must run first to keep the host and
 * add the working template. Once Shutdown resets the host, Word raises kErrTerminated. Entry
 * points run their work inside skip_failure, and both popup builders share the services from
 * popup_services.
 */
#include "addin/host/AddIn.h"

#include "addin/host/globals.h"
#include "addin/host/lifecycle.h"
#include "addin/host/services.h"
#include "addin/host/user_folder.h"
#include "addin/ui/popup.h"
#include "platform/host/errors.h"
#include "platform/runtime_error.h"

namespace quorvane::host {

namespace ph = platform::host;

namespace {

// Arguments a macro cannot leave out.
constexpr std::int32_t kErrArgumentNotOptional = 449;

using platform::skip_failure;

// The callbacks call services() each time they run, and pass the form and language straight to its
// consult.
ui::PopupServices popup_services() {
  return {word_app, [] { return services().engine_loaded(); },
          [](const std::string& form, std::int32_t language) { return services().consult(form, language); }};
}

void build_popup(const char* bar_name) {
  if (!ui::host_version_allows_popup(ph::object(word_app))) return;
  std::string name = bar_name;
  // The popup's name, key and caption are all the toolbar name followed by " Popup". They are
  // copied into strings because the builder takes non-const references.
  std::string popup = std::string(ui::kToolbarName) + " Popup";
  std::string key = popup;
  std::string caption = popup;
  ui::CreateAddInCommandBarButtonPopup(name, popup, key, caption, popup_services());
}

}  // namespace

std::shared_ptr<ph::Application> AddIn::Word() const {
  if (!host_) throw platform::RuntimeError(kErrTerminated, "AddIn.Word", kTerminated);
  return host_;
}

std::string AddIn::Folder() const { return services().addin_folder(); }

std::string AddIn::Version() const { return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor); }

void AddIn::Informazio_Gehiago_Erakutsi_EUFR() {
  skip_failure([] {
    // The engine is loaded on demand before consulting, so this macro works even when nothing has
    // been loaded yet.
    if (!services().engine_loaded()) load_all();
    consult_from_document();
  });
}

void AddIn::About_Leihoa_Erakutsi_EUFR() {
  skip_failure([] { services().show_about(); });
}

void AddIn::Kontsulta_Eguneratu_EUFR() {
  skip_failure([] { build_popup(ui::kToolbarName); });
}

void AddIn::Menuko_Kontsulta_Eguneratu_EUFR() {
  skip_failure([] { build_popup(ui::kMenuBarName); });
}

std::shared_ptr<ph::Control> AddIn::CreateAddInCommandBarButtonPopup(std::string& CBR_NAME, std::string& CTL_NAME,
                                                                    std::string& CTL_KEY, std::string& CTL_CAPTION) {
  return ui::CreateAddInCommandBarButtonPopup(CBR_NAME, CTL_NAME, CTL_KEY, CTL_CAPTION, popup_services());
}

// Properties return their value and entry points return an empty value.
// CreateAddInCommandBarButtonPopup raises error 449 because a by-name call carries no arguments,
// and any other name raises kErrNotSupported.
ph::DispatchValue AddIn::Invoke(std::string_view member) {
  if (member == "Word") return Word();
  if (member == "Folder") return Folder();
  if (member == "Version") return Version();
  if (member == "Informazio_Gehiago_Erakutsi_EUFR") {
    Informazio_Gehiago_Erakutsi_EUFR();
  } else if (member == "About_Leihoa_Erakutsi_EUFR") {
    About_Leihoa_Erakutsi_EUFR();
  } else if (member == "Kontsulta_Eguneratu_EUFR") {
    Kontsulta_Eguneratu_EUFR();
  } else if (member == "Menuko_Kontsulta_Eguneratu_EUFR") {
    Menuko_Kontsulta_Eguneratu_EUFR();
  } else if (member == "CreateAddInCommandBarButtonPopup") {
    throw platform::RuntimeError(kErrArgumentNotOptional, "AddIn", "Argument not optional");
  } else {
    throw platform::RuntimeError(ph::kErrNotSupported, "AddIn", "Object doesn't support this property or method");
  }
  return std::monostate{};
}

void AddIn::Startup(std::shared_ptr<ph::Application> host) {
  try {
    // The host is stored before the template is added, so that Shutdown, called from the handler,
    // still reaches the host's add-ins.
    host_ = std::move(host);
    const std::string path = working_template_path();
    template_addin = ph::object(host_).AddIns()->Add(path, true);
    template_installed = true;
  } catch (...) {
    template_installed = false;
    Shutdown();
    throw platform::RuntimeError(kErrStartup, "AddIn.Startup", kStartupFailed);
  }
}

void AddIn::Shutdown() {
  // A failed delete, for example when the template was never added, is skipped so that the host is
  // still reset.
  skip_failure([this] { ph::object(host_).AddIns()->Item(kWorkingTemplate)->Delete(); });
  host_.reset();
}

std::shared_ptr<AddIn> Global::AddIn() const {
  if (!current_addin) throw platform::RuntimeError(kErrTerminated, "Global.AddIn", kTerminated);
  return current_addin;
}

ph::DispatchValue Global::Invoke(std::string_view member) {
  if (member == "AddIn") return std::shared_ptr<ph::Dispatch>(AddIn());
  throw platform::RuntimeError(ph::kErrNotSupported, "Global", "Object doesn't support this property or method");
}

}  // namespace quorvane::host
