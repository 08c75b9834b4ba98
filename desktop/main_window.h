// The desktop host's window: the in-memory host's application with one
// document at a time in an editor, the host's command bars as menus and
// toolbars, a status bar for the add-ins' notices, a language list for the
// selection, and the COM add-ins dialog.  It owns the host and tells it what
// the user does; it hears back what add-ins change.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/ui/qt/qt_toolkit.h"
#include "addin/host/temporary_registry.h"
#include "hostsim/host.h"
#include "platform/host/application.h"
#include "platform/message_box.h"

class QComboBox;
class QLabel;

namespace tolmeda::desktop {

class CommandBarsView;
class DocumentView;

struct DesktopOptions {
  // The host's registry; empty: a registry of the window's own in which
  // `library` is registered.
  std::string registry_path;
  std::string library;
  std::string version = "9.0";
  // The language of a document's text wherever its markup names none.
  std::int32_t language = 1069;
};

// What the user answers when a changed document is about to close.
enum class SaveChoice { kSave, kDiscard, kCancel };

class MainWindow : public QMainWindow, private hostsim::HostListener, private platform::host::ApplicationEvents {
  Q_OBJECT

 public:
  // Raises platform::RuntimeError when its own registry cannot be made.
  explicit MainWindow(const DesktopOptions& options, QWidget* parent = nullptr);
  ~MainWindow() override;

  hostsim::Host& host() { return *host_; }
  DocumentView& editor() { return *editor_; }
  CommandBarsView& bars() { return *bars_; }
  QComboBox& language_list() { return *language_list_; }
  // The add-ins' notice on the status bar.
  QString notice() const;
  // The toolkit that makes the add-in's windows here.
  quorvane::ui::qt::QtWindowToolkit& window_toolkit() { return toolkit_; }
  bool is_modified() const { return modified_; }

  // Starts the host: it connects the registered add-ins.  Failures to load
  // one are shown.
  void start();
  // Documents.  Each first closes the one open (asking about unsaved
  // changes) and answers false when that was cancelled or the file could
  // not be opened; failures are shown.
  bool new_document();
  bool open_file(const QString& path);
  // Opens a document from text in the markup of document files.
  bool open_text(const std::string& markup, const std::string& name);
  bool save();
  bool save_as(const QString& path);
  bool close_document();
  // Connects the add-ins named and disconnects the other connected ones.
  void apply_addins(const std::vector<std::string>& connected);
  // Closes the document and the host: shutdown of every add-in.
  void shut_down();

  // Asked before a changed document closes; a question box unless replaced.
  std::function<SaveChoice(const QString& document)> ask_to_save;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // hostsim::HostListener
  void status_bar_changed(const std::string& text) override;
  void command_bars_changed() override;
  void addin_library_loaded(std::string_view prog_id, platform::DynamicLibrary& library) override;
  // platform::host::ApplicationEvents
  void WindowSelectionChange(platform::host::Range& selection) override;

  void make_actions();
  void show_document(const std::shared_ptr<platform::host::Document>& doc);
  void show_selection_language();
  void set_language_from_list(int index);
  // The registry's add-ins, or none when it cannot be read (and that shown).
  std::optional<std::vector<hostsim::RegisteredAddIn>> registered_addins();
  void show_addins_dialog();
  void open_dialog();
  void save_as_dialog();
  void update_title();
  void report_host_log();

  // Shows an add-in's messages through the window's own message-box service.
  class AddInMessages : public platform::MessageBoxService {
   public:
    void show(const platform::Message& message) override;
  };

  DesktopOptions options_;
  quorvane::ui::qt::QtWindowToolkit toolkit_;
  AddInMessages addin_messages_;
  std::optional<quorvane::host::TemporaryRegistry> own_registry_;
  std::unique_ptr<hostsim::Host> host_;
  platform::host::EventSubscription events_;
  std::size_t log_reported_ = 0;
  std::shared_ptr<platform::host::Document> document_;
  QString path_;
  bool modified_ = false;
  bool shut_down_ = false;

  DocumentView* editor_;
  CommandBarsView* bars_;
  QComboBox* language_list_;
  QLabel* notice_;
};

}  // namespace tolmeda::desktop
