// Loads a COM add-in library the way the host's loader does (its two
// factories, connected at start-up: load behaviour 3) and takes it down
// again, in the host's order of events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/ui/window_views.h"
#include "platform/dynamic_library.h"
#include "platform/host/addin.h"
#include "platform/message_box.h"

namespace office {

class AddInLoader {
 public:
  // `library`: the add-in library's path; `messages`: where its message boxes
  // go while it is loaded (not owned, outlives the loader).
  AddInLoader(std::string library, platform::MessageBoxService& messages);
  ~AddInLoader();
  AddInLoader(const AddInLoader&) = delete;
  AddInLoader& operator=(const AddInLoader&) = delete;

  // Opens the library, connects it to `application` as at the host's
  // start-up and tells it that start-up is complete.  False when the library
  // could not be loaded; a failing event is logged and the add-in stays
  // connected, as the host does.
  bool connect(const std::shared_ptr<platform::host::Application>& application);
  // The toolkit that shows the add-in's windows (not owned; outlives the
  // loader), installed when the library is loaded, if it was built against
  // the same window views.  Set before connect().
  void set_window_toolkit(quorvane::ui::WindowToolkit* toolkit) { toolkit_ = toolkit; }
  // Begin-shutdown and disconnection, then the objects and the library go.
  void disconnect();
  bool connected() const { return connect_ != nullptr; }

  // The add-in's application object, or null when not connected.
  const std::shared_ptr<platform::host::Dispatch>& global() const { return global_; }
  // What went wrong, one line each.
  const std::vector<std::string>& log() const { return log_; }

 private:
  void install_toolkit();
  template <typename Event>
  void guarded(const char* event, Event&& run);

  std::string path_;
  platform::MessageBoxService& messages_;
  std::unique_ptr<platform::DynamicLibrary> library_;
  std::unique_ptr<platform::host::AddInConnection> connect_;
  std::shared_ptr<platform::host::Dispatch> global_;
  platform::host::SetMessageBoxServiceFunction* set_messages_ = nullptr;
  quorvane::ui::WindowToolkit* toolkit_ = nullptr;
  void (*set_toolkit_)(quorvane::ui::WindowToolkit*) = nullptr;
  std::vector<std::string> log_;
};

}  // namespace office
