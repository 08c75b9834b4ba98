/*
 * Builds the in-memory host around the window, on a temporary registry of its own when none is
 * given, and links the host, the editor, the language list and the command-bars view. Document
 * commands share one order: close the open document first (ask_to_save, maybe save, then let the
 * host agree), then open a new one and hand its state to the editor. Host log entries are shown
 * only once each, tracked by log_reported_. Host callbacks update the status notice, ask for a
 * command-bar refresh, give loaded add-in libraries the window's toolkit and message service, and
 * move the cursor when the host moves the selection.
 */
#include "desktop/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "addin/host/exports.h"
#include "desktop/addins_dialog.h"
#include "desktop/command_bars_view.h"
#include "desktop/document_view.h"
#include "hostsim/document.h"
#include "hostsim/languages.h"
#include "platform/file.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"

namespace tolmeda::desktop {

namespace ph = platform::host;

namespace {

constexpr char kTitle[] = "Tolmeda desktop";

// Goes through the platform's message-box service rather than Qt, so it uses whatever service main
// installed for this run.
void tell(const std::string& text, platform::MessageIcon icon = platform::MessageIcon::kCritical) {
  platform::show_message(text, kTitle, icon);
}

// Save is the default button; any answer other than Save or Discard counts as cancelling the
// close.
SaveChoice ask_with_a_box(const QString& document) {
  const auto answer = QMessageBox::question(
      QApplication::activeWindow(), QString::fromUtf8(kTitle),
      QObject::tr("Do you want to save the changes you made to %1?").arg(document),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveChoice::kSave;
  if (answer == QMessageBox::Discard) return SaveChoice::kDiscard;
  return SaveChoice::kCancel;
}

// Shared by all windows in the process and only ever increased, so untitled names such as
// Document1, Document2 are not reused after a close.
int untitled_count = 0;

}  // namespace

// Order matters: options_ is copied first, the registry path is settled next, and only then is the
// host built on that path.
MainWindow::MainWindow(const DesktopOptions& options, QWidget* parent)
    : QMainWindow(parent),
      ask_to_save(ask_with_a_box),
      options_(options),
      editor_(new DocumentView(this)),
      language_list_(new QComboBox(this)),
      notice_(new QLabel(this)) {
  // An empty path gets a temporary registry holding options_.library. own_registry_ is declared
  // before host_, so it is destroyed after the host that reads it.
  if (options_.registry_path.empty()) {
    own_registry_.emplace(options_.library);
    options_.registry_path = own_registry_->path();
  }
  host_ = std::make_unique<hostsim::Host>(
      hostsim::HostOptions{options_.registry_path, options_.version, hostsim::name_language_of_locale()});
  // Both hooks are undone in the destructor, after shut_down.
  host_->set_listener(this);
  events_ = host_->application()->Subscribe(*this);

  setCentralWidget(editor_);
  QFont font = editor_->font();
  // Raises small fonts only: 9 points becomes 11, while 12 stays 12.
  font.setPointSize(std::max(font.pointSize(), 11));
  editor_->setFont(font);
  statusBar()->addWidget(notice_, 1);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (const hostsim::LanguageInfo& l : hostsim::known_languages()) {
    // Each item's data is the language id, which show_selection_language later looks up with
    // findData.
    language_list_->addItem(QString::fromStdString(std::string(l.name)), l.id);
  }
  language_list_->setToolTip(tr("Language of the selected text"));
  language_list_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  // Must exist before make_actions, which registers the window's own menus and toolbars with it.
  bars_ = new CommandBarsView(*host_, *this);
  make_actions();
  connect(bars_, &CommandBarsView::macro_failed, this, [this](const QString& why) {
    statusBar()->showMessage(why, 10000);
  });
  connect(editor_, &DocumentView::document_changed, this, [this] {
    modified_ = true;
    update_title();
  });
  connect(editor_, &DocumentView::selection_moved, this, &MainWindow::show_selection_language);
  connect(editor_, &DocumentView::edit_refused, this,
          [](const QString& why) { tell("The document cannot take this change: " + why.toStdString()); });
  connect(language_list_, &QComboBox::activated, this, &MainWindow::set_language_from_list);
  // Runs after make_actions so the first build includes the window's own menus and toolbars.
  bars_->refresh();
  update_title();
  show_selection_language();
  resize(900, 600);
}

// shut_down does nothing if closeEvent already ran it. The listener is detached before the host
// member is destroyed.
MainWindow::~MainWindow() {
  shut_down();
  host_->set_listener(nullptr);
  events_.reset();
}

void MainWindow::make_actions() {
  QStyle* s = style();
  auto* file = new QMenu(tr("&File"), this);
  QAction* new_action = file->addAction(s->standardIcon(QStyle::SP_FileIcon), tr("&New"), this, [this] { new_document(); });
  new_action->setShortcut(QKeySequence::New);
  QAction* open_action =
      file->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), tr("&Open..."), this, &MainWindow::open_dialog);
  open_action->setShortcut(QKeySequence::Open);
  QAction* save_action = file->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), tr("&Save"), this, [this] { save(); });
  save_action->setShortcut(QKeySequence::Save);
  file->addAction(tr("Save &As..."), this, &MainWindow::save_as_dialog)->setShortcut(QKeySequence::SaveAs);
  file->addAction(tr("&Close"), this, [this] { close_document(); })->setShortcut(QKeySequence::Close);
  file->addSeparator();
  file->addAction(tr("E&xit"), this, &QWidget::close)->setShortcut(QKeySequence::Quit);

  auto* edit = new QMenu(tr("&Edit"), this);
  edit->addAction(tr("&Undo"), editor_, &QPlainTextEdit::undo)->setShortcut(QKeySequence::Undo);
  edit->addAction(tr("&Redo"), editor_, &QPlainTextEdit::redo)->setShortcut(QKeySequence::Redo);
  edit->addSeparator();
  edit->addAction(tr("Cu&t"), editor_, &QPlainTextEdit::cut)->setShortcut(QKeySequence::Cut);
  edit->addAction(tr("&Copy"), editor_, &QPlainTextEdit::copy)->setShortcut(QKeySequence::Copy);
  edit->addAction(tr("&Paste"), editor_, &QPlainTextEdit::paste)->setShortcut(QKeySequence::Paste);
  edit->addSeparator();
  edit->addAction(tr("Select A&ll"), editor_, &QPlainTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);

  auto* tools = new QMenu(tr("&Tools"), this);
  tools->addAction(tr("COM &Add-Ins..."), this, &MainWindow::show_addins_dialog);

  auto* help = new QMenu(tr("&Help"), this);
  help->addAction(tr("&About %1").arg(QString::fromUtf8(kTitle)), this, [] {
    tell("A stand-in for the word processor: it shows a document and loads the registered COM add-ins, "
         "which reach it through its menus and toolbars.",
         platform::MessageIcon::kInformation);
  });
  // The menus are registered with the command-bars view instead of being added to the menu bar
  // here.
  for (QMenu* menu : {file, edit, tools, help}) bars_->add_own_menu(menu);

  auto* standard = new QToolBar(tr("Standard"), this);
  // The object name is the host's name for its standard command bar, which ties this toolbar to
  // that bar.
  standard->setObjectName(hostsim::kStandardCommandBar);
  standard->addAction(new_action);
  standard->addAction(open_action);
  standard->addAction(save_action);
  addToolBar(standard);
  bars_->add_own_toolbar(standard);

  auto* formatting = new QToolBar(tr("Formatting"), this);
  formatting->setObjectName(hostsim::kFormattingCommandBar);
  auto* label = new QLabel(tr("&Language: "), formatting);
  label->setBuddy(language_list_);
  formatting->addWidget(label);
  formatting->addWidget(language_list_);
  addToolBar(formatting);
  bars_->add_own_toolbar(formatting);
}

QString MainWindow::notice() const { return notice_->text(); }

// Connecting add-ins can log failures and add commands, so the log is reported and the bars
// rebuilt after the host starts.
void MainWindow::start() {
  host_->start();
  report_host_log();
  bars_->refresh();
}

// Reports only entries added since the last call. For example, with 3 entries and log_reported_ at
// 1, entries 1 and 2 go to stderr and into one box, and log_reported_ becomes 3. With nothing new,
// no box appears.
void MainWindow::report_host_log() {
  const auto& log = host_->log();
  if (log_reported_ >= log.size()) return;
  std::string text = "An add-in failed:";
  for (std::size_t i = log_reported_; i < log.size(); ++i) {
    std::cerr << "tolmeda-desktop: " << log[i] << '\n';
    text += "\n" + log[i];
  }
  log_reported_ = log.size();
  tell(text, platform::MessageIcon::kExclamation);
}

// The counter is increased only after the close succeeds, so a cancelled close uses up no name.
bool MainWindow::new_document() {
  if (!close_document()) return false;
  hostsim::DocumentOptions options;
  options.name = "Document" + std::to_string(++untitled_count);
  options.language = options_.language;
  show_document(host_->open_document("", options));
  return true;
}

bool MainWindow::open_file(const QString& path) {
  const std::string file = path.toStdString();
  std::string content;
  try {
    content = platform::read_file(file, hostsim::kMaxDocumentFileBytes);
  } catch (const platform::RuntimeError& e) {
    tell("Cannot open " + file + ": " + e.description());
    return false;
  }
  // path_ is set after open_text, because the close_document inside open_text clears it.
  if (!open_text(content, QFileInfo(path).fileName().toStdString())) return false;
  path_ = path;
  update_title();
  return true;
}

bool MainWindow::open_text(const std::string& markup, const std::string& name) {
  try {
    hostsim::parse_document_text(markup, options_.language);  // refused before the open document closes
  } catch (const std::invalid_argument& e) {
    tell("Cannot open " + name + ", " + e.what());
    return false;
  }
  if (!close_document()) return false;
  hostsim::DocumentOptions options;
  options.name = name;
  options.language = options_.language;
  show_document(host_->open_document(markup, options));
  return true;
}

// A document that is not hostsim's implementation gives the editor null, so it shows nothing and
// is read-only.
void MainWindow::show_document(const std::shared_ptr<ph::Document>& doc) {
  document_ = doc;
  auto impl = std::dynamic_pointer_cast<hostsim::DocumentImpl>(doc);
  editor_->show_document(impl ? impl->state() : nullptr, options_.language);
  modified_ = false;
  update_title();
  show_selection_language();
  editor_->setFocus();
}

// With no path, the dialog reports no result, so success is read from modified_. A cancelled
// dialog on a changed document returns false.
bool MainWindow::save() {
  if (!document_) return false;
  if (path_.isEmpty()) {
    save_as_dialog();
    return !modified_;
  }
  return save_as(path_);
}

// Writes the editor's host state as document markup using the default language. QSaveFile writes
// to a temporary file and replaces the target only on commit, so a failed save leaves the old file
// intact.
bool MainWindow::save_as(const QString& path) {
  const auto& doc = editor_->host_document();
  if (!doc) return false;
  std::string text;
  try {
    text = hostsim::format_document_text(doc->content, options_.language);
  } catch (const std::invalid_argument& e) {
    tell("Cannot save " + doc->name + ", " + e.what());
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit()) {
    tell("Cannot save " + path.toStdString() + ": " + file.errorString().toStdString());
    return false;
  }
  path_ = path;
  // After a successful save, the document takes the file's name, which update_title then shows.
  doc->name = QFileInfo(path).fileName().toStdString();
  modified_ = false;
  update_title();
  return true;
}

// Any false return leaves the document open and unchanged. The host is asked only after the user's
// answer, and a save if one was chosen.
bool MainWindow::close_document() {
  if (!document_) return true;
  if (modified_) {
    const SaveChoice choice = ask_to_save(QString::fromStdString(editor_->host_document()->name));
    if (choice == SaveChoice::kCancel) return false;
    // A failed or cancelled save stops the close, so unsaved changes are not thrown away.
    if (choice == SaveChoice::kSave && !save()) return false;
  }
  // The host's close handlers may have logged add-in failures, so the log is reported next.
  if (!host_->close_document(document_)) return false;  // a handler kept it open
  report_host_log();
  document_.reset();
  editor_->show_document(nullptr, options_.language);
  path_.clear();
  modified_ = false;
  update_title();
  show_selection_language();
  return true;
}

// Guarded to run once. Both the destructor and closeEvent call it.
void MainWindow::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  host_->quit();
  document_.reset();
  editor_->show_document(nullptr, options_.language);
}

// Ignoring the event keeps the window open when the user cancels or the save fails.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!close_document()) {
    event->ignore();
    return;
  }
  shut_down();
  event->accept();
}

void MainWindow::open_dialog() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), tr("Text (*.txt);;All files (*)"));
  if (!path.isEmpty()) open_file(path);
}

void MainWindow::save_as_dialog() {
  if (!document_) return;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), path_, tr("Text (*.txt);;All files (*)"));
  if (!path.isEmpty()) save_as(path);
}

// Qt replaces "[*]" in the title with the modified mark only while setWindowModified is true.
void MainWindow::update_title() {
  if (!editor_->host_document()) {
    setWindowTitle(QString::fromUtf8(kTitle));
  } else {
    setWindowTitle(QString::fromStdString(editor_->host_document()->name) + "[*] - " + QString::fromUtf8(kTitle));
  }
  setWindowModified(modified_);
}

// With no document the list is disabled and cleared. Otherwise it shows the host selection's
// language.
void MainWindow::show_selection_language() {
  const bool open = editor_->host_document() != nullptr;
  language_list_->setEnabled(open);
  if (!open) {
    language_list_->setCurrentIndex(-1);
    return;
  }
  std::int32_t language = 0;
  try {
    // If the query throws, language stays 0, and the list selects whichever row has data 0, or
    // none.
    language = ph::object(host_->application()->Selection()).LanguageID();
  } catch (const platform::RuntimeError&) {
  }
  language_list_->setCurrentIndex(language_list_->findData(language));  // -1 for several
}

// QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in
// show_selection_language do not feed back here.
void MainWindow::set_language_from_list(int index) {
  if (index < 0) return;
  editor_->set_selection_language(language_list_->itemData(index).toInt());
  editor_->setFocus();
}

std::optional<std::vector<hostsim::RegisteredAddIn>> MainWindow::registered_addins() {
  try {
    return host_->registered_addins();
  } catch (const platform::RuntimeError& e) {
    tell("Cannot read the add-ins: " + e.description());
    return std::nullopt;
  }
}

void MainWindow::show_addins_dialog() {
  auto addins = registered_addins();
  if (!addins) return;
  AddInsDialog dialog(std::move(*addins), this);
  if (dialog.exec() == QDialog::Accepted) apply_addins(dialog.checked());
}

// Reads the registry again to learn each add-in's current state and changes only the differences.
// For example, with connected {"A"}, a registry where A is off and B is on connects A and
// disconnects B.
void MainWindow::apply_addins(const std::vector<std::string>& connected) {
  const auto addins = registered_addins();
  if (!addins) return;
  for (const hostsim::RegisteredAddIn& a : *addins) {
    const bool wanted = std::find(connected.begin(), connected.end(), a.prog_id) != connected.end();
    if (wanted && !a.connected) host_->connect(a.prog_id);
    if (!wanted && a.connected) host_->disconnect(a.prog_id);
  }
  report_host_log();
  bars_->refresh();
}

void MainWindow::status_bar_changed(const std::string& text) {
  notice_->setText(QString::fromStdString(text));
  // Loading runs before the event loop gets back: show the notice now.
  if (notice_->isVisible()) notice_->repaint();
}

// Asks the view to schedule a refresh instead of rebuilding the bars inside the host's callback.
void MainWindow::command_bars_changed() { bars_->schedule_refresh(); }

void MainWindow::AddInMessages::show(const platform::Message& message) {
  platform::show_message(message.text, message.title, message.icon);
}

// A library with a different window-views version keeps its own toolkit and message service. A
// library without these entry points throws RuntimeError, which is caught below.
void MainWindow::addin_library_loaded(std::string_view prog_id, platform::DynamicLibrary& library) {
  // A library that shows windows and messages takes the window's own ways
  // of showing them, when it was built against the same window views.
  try {
    auto* version = library.entry<QuorvaneWindowViewsVersionFunction>("QuorvaneWindowViewsVersion");
    if (version() != quorvane::ui::kWindowViewsVersion) {
      std::cerr << "tolmeda-desktop: " << prog_id << " was built for other window views; its windows stay hidden\n";
      return;
    }
    library.entry<QuorvaneSetWindowToolkitFunction>("QuorvaneSetWindowToolkit")(&toolkit_);
    library.entry<QuorvaneSetMessageBoxServiceFunction>("QuorvaneSetMessageBoxService")(&addin_messages_);
  } catch (const platform::RuntimeError&) {
    // Not such a library: it shows nothing of its own.
  }
}

// Called when the host moves the selection, for example when an add-in walks the document; the
// editor then moves its cursor to match.
void MainWindow::WindowSelectionChange(ph::Range&) { editor_->follow_host_selection(); }

}  // namespace tolmeda::desktop
