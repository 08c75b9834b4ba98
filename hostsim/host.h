// The in-memory host: an application with documents, command bars,
// templates and template add-ins, that loads COM add-ins from its registry
// file and calls their connection events in the host's order.  It stands in
// for the word processor in tests and on the command line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/document.h"
#include "hostsim/languages.h"
#include "platform/dynamic_library.h"
#include "platform/host/addin.h"

namespace hostsim {

struct AppState;

// The host's own command bars, which it makes at its start.
inline constexpr char kMenuBarCommandBar[] = "Menu Bar";
inline constexpr char kStandardCommandBar[] = "Standard";
inline constexpr char kFormattingCommandBar[] = "Formatting";

struct HostOptions {
  // The registry file that lists the COM add-ins; empty: none are loaded.
  std::string registry_path;
  std::string version = "9.0";
  // The language of the host's own texts, such as its language names.
  NameLanguage interface_language = NameLanguage::kEnglish;
};

struct DocumentOptions {
  std::string name = "Document1";
  std::int32_t language = 1069;
  platform::host::DocumentKind kind = platform::host::DocumentKind::kNotSpecified;
};

// What a view of the host hears about changes it did not make itself: those
// that add-ins make through the host's objects.  Calls come on the host's
// one thread, inside the call that made the change.
class HostListener {
 public:
  virtual ~HostListener() = default;
  // The application's status bar text was set.
  virtual void status_bar_changed(const std::string& /*text*/) {}
  // A command bar was made or removed, or a control added, changed or
  // deleted.
  virtual void command_bars_changed() {}
  // An add-in's library was opened; its connection object is made next.
  virtual void addin_library_loaded(std::string_view /*prog_id*/, platform::DynamicLibrary& /*library*/) {}
};

// A COM add-in of the registry, as the host's add-ins dialog lists it.
struct RegisteredAddIn {
  std::string prog_id;
  std::string description;  // its FriendlyName, "" when it has none
  std::string load_behaviour;
  bool connected = false;
};

// What a macro gave back, or the error that ended it.
struct MacroResult {
  bool ok = true;
  std::int32_t number = 0;
  std::string source;
  std::string description;
  platform::host::DispatchValue value;
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const std::shared_ptr<platform::host::Application>& application() const { return application_; }

  // Documents.  The newest document is the active one; its selection starts
  // at the beginning.  Malformed text throws std::invalid_argument.
  std::shared_ptr<platform::host::Document> open_document(std::string_view text, DocumentOptions options = {});
  std::shared_ptr<platform::host::Document> open_document_file(const std::string& path, DocumentOptions options);
  // Sends DocumentBeforeClose, then closes unless a handler cancelled.
  bool close_document(const std::shared_ptr<platform::host::Document>& doc);
  // Moves the active document's selection, as the user does.
  void select(std::int32_t start, std::int32_t end);

  // COM add-ins.  `start` connects every registered add-in whose load
  // behaviour is 3, then tells each that start-up is complete.  `connect`
  // and `disconnect` are the user's doing while the host runs; `quit` closes
  // the documents, begins shutdown and disconnects everything.
  void start();
  bool connect(std::string_view prog_id);
  bool disconnect(std::string_view prog_id);
  void quit();
  bool is_connected(std::string_view prog_id) const;
  // The add-ins under the host's add-ins key, in registry order.  A registry
  // that cannot be read raises RuntimeError.
  std::vector<RegisteredAddIn> registered_addins() const;
  // Makes `prog_id` come from these factories instead of its registered
  // library (for tests that link the add-in into the test program).
  void use_factories(std::string_view prog_id, platform::host::CreateConnectFunction* create_connect,
                     platform::host::CreateGlobalFunction* create_global);

  // Template macros and controls.  A control runs its OnAction macro (a
  // pop-up runs it when it opens).
  MacroResult run_macro(std::string_view name);
  MacroResult click(platform::host::Control& control);
  // Calls OBJECT.MEMBER of a connected add-in library, as a macro would.
  MacroResult call(std::string_view library, std::string_view object, std::string_view member);

  // The user (or another program) removes a command bar.
  bool remove_command_bar(std::string_view name);
  // The names of the command bars, in the order they were made.
  std::vector<std::string> command_bar_names() const;
  // The control that last received the focus, if it still exists.
  std::shared_ptr<platform::host::Control> focused_control() const;

  // Tells `listener` (not owned; null for none) of changes from now on.
  void set_listener(HostListener* listener);

  // What went wrong in add-in events and loading, one line each.
  const std::vector<std::string>& log() const { return log_; }

 private:
  struct LoadedAddIn;
  LoadedAddIn* find(std::string_view prog_id);
  const LoadedAddIn* find(std::string_view prog_id) const;
  std::unique_ptr<LoadedAddIn> load(std::string_view prog_id);
  bool connect_as(std::string_view prog_id, platform::host::ConnectMode mode);
  void unload(LoadedAddIn& addin);
  template <typename Event>
  void guarded(const LoadedAddIn& addin, const char* event, Event&& run);
  std::shared_ptr<platform::host::Dispatch> global_of(std::string_view library) const;

  HostOptions options_;
  std::shared_ptr<AppState> state_;
  std::shared_ptr<platform::host::Application> application_;
  struct Factories {
    platform::host::CreateConnectFunction* create_connect;
    platform::host::CreateGlobalFunction* create_global;
  };
  std::map<std::string, Factories, std::less<>> factories_;
  std::vector<std::unique_ptr<LoadedAddIn>> addins_;
  std::vector<std::string> log_;
  bool started_ = false;
};

// The ProgID's library part ("Quorvane" of "Quorvane.Connect").
std::string library_of(std::string_view prog_id);

}  // namespace hostsim
