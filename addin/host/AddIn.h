// The add-in's public objects: `AddIn`, whose entry points the working
// template's macros call, and the application object `Global` that hands it
// out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/addin.h"
#include "platform/host/application.h"

namespace quorvane::host {

inline constexpr std::int32_t kErrStartup = static_cast<std::int32_t>(0x80041001);
inline constexpr std::int32_t kErrTerminated = static_cast<std::int32_t>(0x80041002);
inline constexpr char kStartupFailed[] = "Failed to initialize AddIn object";
inline constexpr char kTerminated[] = "Add-In has terminated";

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;

inline constexpr char kWorkingTemplate[] = "Quorvane01.dot";
inline constexpr char kShippedTemplate[] = "Quorvane00.dot";

class AddIn : public platform::host::Dispatch {
 public:
  // Public members, in this order.  The three properties pass failures on;
  // the entry points end silently on any failure.
  std::shared_ptr<platform::host::Application> Word() const;
  std::string Folder() const;
  std::string Version() const;
  void Informazio_Gehiago_Erakutsi_EUFR();
  void About_Leihoa_Erakutsi_EUFR();
  void Kontsulta_Eguneratu_EUFR();
  void Menuko_Kontsulta_Eguneratu_EUFR();
  // Builds a popup (only CBR_NAME is read); null when the build was
  // abandoned.
  std::shared_ptr<platform::host::Control> CreateAddInCommandBarButtonPopup(std::string& CBR_NAME,
                                                                           std::string& CTL_NAME,
                                                                           std::string& CTL_KEY,
                                                                           std::string& CTL_CAPTION);

  // Late-bound calls from macros, by member name.
  platform::host::DispatchValue Invoke(std::string_view member) override;

  // Inside the library only.  Startup keeps the host and installs the
  // working template; on failure it shuts down and raises kErrStartup.
  void Startup(std::shared_ptr<platform::host::Application> host);
  // Removes the working template and forgets the host; each step that fails
  // is skipped.
  void Shutdown();

 private:
  std::shared_ptr<platform::host::Application> host_;
};

class Global : public platform::host::Dispatch {
 public:
  // `current_addin`; raises kErrTerminated when there is none.
  std::shared_ptr<quorvane::host::AddIn> AddIn() const;
  platform::host::DispatchValue Invoke(std::string_view member) override;
};

}  // namespace quorvane::host
