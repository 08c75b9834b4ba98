// Writer as the add-in's host: the application and its documents, ranges and
// the selection (Writer's view cursor), languages, the status bar, message
// boxes and the two application events, over the office's API; the command
// bars are the host's view of the extension's toolbar and menu, built from
// the working template as the in-memory host builds them.  One per office
// process; everything runs on the office's thread.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/addin.h"
#include "platform/host/command_bars.h"
#include "platform/message_box.h"

namespace office {

using ::com::sun::star::uno::Reference;

struct HostState;
class AddInLoader;
class DialogToolkit;

// What a macro gave back, or the error that ended it.
struct MacroOutcome {
  bool ok = true;
  std::string error;
};

class WriterHost {
 public:
  static WriterHost& instance();

  // Loads the add-in (from the folder "addin" beside this component) unless
  // it is loaded already, and starts listening to the office.  Safe to call
  // from every entry point.
  void start(const Reference<::com::sun::star::uno::XComponentContext>& context);
  // Disconnects the add-in; the office is closing.
  void stop();
  bool started() const;
  // How long the add-in's connection and start-up took, and the processor
  // time this thread spent in them (which a busy machine does not inflate).
  double load_milliseconds() const { return load_milliseconds_; }
  double load_cpu_milliseconds() const { return load_cpu_milliseconds_; }

  // The document of `frame` becomes the active one, as clicking in its
  // window makes it.
  void activate(const Reference<::com::sun::star::frame::XFrame>& frame);

  // Runs a macro of the installed templates, as a control does.
  MacroOutcome run_macro(const std::string& name);
  // How long the last macro ran.
  double macro_milliseconds() const { return macro_milliseconds_; }
  // The pop-up whose opening runs `macro`, anywhere on the command bars, or
  // null.
  std::shared_ptr<platform::host::Control> popup_of(const std::string& macro);

  // What the last drop-down to open showed, as JSON (hostsim/snapshot.h).
  void note_shown(std::string json) { last_shown_ = std::move(json); }
  const std::string& last_shown() const { return last_shown_; }

  // Messages shown, and a line of what went wrong in loading.
  const std::vector<platform::Message>& messages() const;
  std::vector<std::string> log() const;
  // The dialogs that show the add-in's windows; null before start().
  DialogToolkit* dialogs() const { return dialogs_.get(); }
  // The unpacked extension's folder, and the add-in's folder inside it.
  std::string extension_folder() const;
  std::string addin_folder() const;

 private:
  WriterHost();
  ~WriterHost();
  std::shared_ptr<HostState> state_;
  std::shared_ptr<platform::host::Application> application_;
  std::unique_ptr<DialogToolkit> dialogs_;
  std::unique_ptr<AddInLoader> loader_;
  bool stopped_ = false;
  std::string last_shown_;
  double load_milliseconds_ = 0;
  double load_cpu_milliseconds_ = 0;
  double macro_milliseconds_ = 0;
};

}  // namespace office
