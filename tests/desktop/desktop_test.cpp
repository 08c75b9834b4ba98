// The desktop host driven through its real widgets, offscreen, with the
// add-in library of the build's add-in folder (a copy of it, sample data)
// registered in the window's own registry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/addins_dialog.h"
#include "desktop/command_bars_view.h"
#include "desktop/document_view.h"
#include "desktop/main_window.h"
#include "hostsim/snapshot.h"
#include "platform/message_box.h"
#include "tests/cli/program_run.h"

namespace tolmeda::desktop {
namespace {

namespace fs = std::filesystem;
namespace ph = platform::host;

// The add-in's id, as checked with is_connected.
constexpr char kProgId[] = "Quorvane.Connect";
// This name is the add-in's toolbar, the menu bar's entry text and the title of the add-in's
// message boxes.
constexpr char kToolbar[] = "Tolmeda EU/FR Hiztegia";
// The tag of the toolbar's pop-up control, looked up both by popup_menu and by FindControl.
constexpr char kPopupTag[] = "Kontsulta";

// A copy of the build's add-in folder for this test program, so that the
// working template the add-in writes at each connection is its own.
const fs::path& addin_folder() {
  // The static initialiser runs once per process. It clears any leftover copy, then copies the
  // whole tree of TOLMEDA_ADDIN_DIR into a temp folder named by the process id. The atexit handler
  // must be a capture-less lambda, so it rebuilds the same path rather than capturing it.
  static const fs::path folder = [] {
    const fs::path copy = fs::temp_directory_path() / ("tolmeda_desktop_test_" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(std::getenv("TOLMEDA_ADDIN_DIR"), copy, fs::copy_options::recursive);
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("tolmeda_desktop_test_" + std::to_string(::getpid()))); });
    return copy;
  }();
  return folder;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes, so saved output can be compared exactly.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a menu holds, as the host's snapshot of a pop-up: a separator before
// an entry is its group start.
std::vector<hostsim::ControlSnapshot> snapshot_of(const QMenu& menu) {
  // A separator only marks the next entry as a group start, and std::exchange clears the mark once
  // used. Runs of separators therefore count once, and a trailing separator is lost. An entry with
  // a submenu becomes a pop-up with its own snapshot taken recursively, and any other entry takes
  // its face id from the action's property.
  std::vector<hostsim::ControlSnapshot> out;
  bool group = false;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      group = true;
      continue;
    }
    hostsim::ControlSnapshot s;
    s.caption = action->text().toStdString();
    s.tag = action->property(kTagProperty).toString().toStdString();
    s.begin_group = std::exchange(group, false);
    if (action->menu() != nullptr) {
      s.type = ph::ControlType::kPopup;
      s.controls = snapshot_of(*action->menu());
    } else {
      s.face_id = action->property(kFaceProperty).toInt();
    }
    out.push_back(std::move(s));
  }
  return out;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own scratch folder, named by process id and test name, and any leftover
    // from an earlier run is removed first.
    dir_ = fs::temp_directory_path() / ("tolmeda_desktop_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    DesktopOptions options;
    options.library = (addin_folder() / "libquorvane.so").string();
    window_ = std::make_unique<MainWindow>(options);
    // Every "save changes?" question answers discard, so closing or replacing a modified document
    // never waits on a dialog.
    window_->ask_to_save = [](const QString&) { return SaveChoice::kDiscard; };
    window_->show();
    window_->start();
    // Events queued while the window shows and starts are handled before the test begins.
    settle();
  }
  void TearDown() override {
    // The window is destroyed first, then the files it may have used.
    window_.reset();
    fs::remove_all(dir_);
  }

  static void settle() {
    // Several rounds, so that events posted while handling earlier ones get handled too.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // Written byte for byte, so the text reaches the file unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  DocumentView& editor() { return window_->editor(); }
  // The host document pointer is dereferenced unchecked, so call this only while a document is
  // open.
  hostsim::DocumentState& doc() { return *editor().host_document(); }

  // Puts the editor's cursor (and so the host's selection) over host
  // positions [start, end).
  void put_cursor(std::int32_t start, std::int32_t end) {
    // Host positions and editor positions can differ: a character of two editor units shifts every
    // later position by one. editor_position converts them. Setting start first, then end with
    // KeepAnchor, makes start the anchor.
    QTextCursor cursor = editor().textCursor();
    cursor.setPosition(editor().editor_position(start));
    cursor.setPosition(editor().editor_position(end), QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
  }

  QMenu* toolbar_popup() {
    // The bars are refreshed first so that the lookup sees the add-in's current controls. The
    // result is null when there is no pop-up, as after a disconnect.
    window_->bars().refresh();
    return window_->bars().popup_menu(kToolbar, kPopupTag);
  }

  // Opens the toolbar's pop-up as a click does and gives what it shows.
  std::string open_popup() {
    QMenu* menu = toolbar_popup();
    if (menu == nullptr) return "(no pop-up)";
    // The menu is really opened so the add-in rebuilds it. The snapshot is taken only after that
    // opening has been handled, and the menu is hidden again.
    menu->popup(QPoint(0, 0));
    settle();
    const std::string tree = hostsim::format_tree(snapshot_of(*menu));
    menu->hide();
    settle();
    return tree;
  }

  // Answers the COM add-ins dialog once it opens: sets the add-in's box.
  void answer_addins_dialog(bool connected) {
    // The zero-delay timer fires inside the modal loop that trigger starts, so the dialog is
    // already active. A failing ASSERT here leaves only the lambda, and exactly one add-in must be
    // listed.
    QTimer::singleShot(0, [connected] {
      auto* dialog = qobject_cast<AddInsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->list()->count(), 1);
      dialog->list()->item(0)->setCheckState(connected ? Qt::Checked : Qt::Unchecked);
      dialog->accept();
    });
  }

  QAction* menu_action(const QString& text) {
    // Searches one level of the menu bar's menus. The text compared includes the "&" mnemonic.
    for (QAction* top : window_->menuBar()->actions()) {
      if (top->menu() == nullptr) continue;
      for (QAction* a : top->menu()->actions()) {
        if (a->text() == text) return a;
      }
    }
    return nullptr;
  }

  // Records message boxes rather than showing them. It is constructed with the fixture, and as the
  // first member it is destroyed after window_.
  platform::ScopedMessageRecorder messages_;
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(Desktop, AFileOpensAndSavesBackUnchanged) {
  // {{lang:text}} markup shows as plain text in the editor, while single braces stay literal text.
  // Saving must reproduce every byte, the region tag and the final newline included.
  const std::string text = "Etxe zuria {{fr:maison blanche}} eta {{es:casa}}.\n\n{{fr-BE:Une maison}} {ez} \xF0\x9F\x98\x80.\n";
  const fs::path file = write("in.txt", text);
  ASSERT_TRUE(window_->open_file(QString::fromStdString(file.string())));
  EXPECT_EQ(editor().toPlainText().toStdString(),
            "Etxe zuria maison blanche eta casa.\n\nUne maison {ez} \xF0\x9F\x98\x80.");
  // Offset 11 is the "m" of "maison", so the per-character language list holds the fr code, 1036,
  // there.
  EXPECT_EQ(doc().content.languages[11], 1036);
  EXPECT_FALSE(window_->is_modified());
  ASSERT_TRUE(window_->save_as(QString::fromStdString((dir_ / "out.txt").string())));
  EXPECT_EQ(read_bytes(dir_ / "out.txt"), text);
  EXPECT_TRUE(messages_.shown.empty());

  // A file that is not a document is refused and the open one stays.
  const fs::path bad = write("bad.txt", "a {{xx:b}}\n");
  // The refusal names the line and the unknown tag. The open document, renamed to out.txt by
  // save_as, stays.
  EXPECT_FALSE(window_->open_file(QString::fromStdString(bad.string())));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].text.find("line 1: unknown language \"xx\""), std::string::npos);
  EXPECT_EQ(doc().name, "out.txt");
}

TEST_F(Desktop, TypingChangesTheHostsTextAndASaveItCannotHoldIsRefused) {
  ASSERT_TRUE(window_->open_text("Etxe {{fr:maison}}\n", "d.txt"));
  // Host text "Etxe maison\r": "ko" goes in at 4, and 13 is the end of "maison" once "ko" is in.
  // Typed text takes the language of the text before it, so "s", the Return and "bi" are French,
  // while the final paragraph mark keeps 1069. Enter is stored as "\r" and the cursor ends at 17,
  // after "bi".
  put_cursor(4, 4);
  QTest::keyClicks(&editor(), "ko");
  put_cursor(13, 13);  // after "maison"
  QTest::keyClicks(&editor(), "s");
  QTest::keyClick(&editor(), Qt::Key_Return);
  QTest::keyClicks(&editor(), "bi");
  EXPECT_EQ(doc().text(0, doc().size()), "Etxeko maisons\rbi\r");
  const std::vector<std::int32_t> want = {1069, 1069, 1069, 1069, 1069, 1069, 1069, 1036, 1036, 1036,
                                          1036, 1036, 1036, 1036, 1036, 1036, 1036, 1069};
  EXPECT_EQ(doc().content.languages, want);
  EXPECT_EQ(doc().selection_start, 17);
  QTest::keyClick(&editor(), Qt::Key_Backspace);
  EXPECT_EQ(doc().text(0, doc().size()), "Etxeko maisons\rb\r");
  EXPECT_TRUE(window_->is_modified());

  // Braces the document markup has no way to write: nothing is lost.
  QTest::keyClicks(&editor(), "{{");
  const fs::path out = write("out.txt", "before\n");
  EXPECT_FALSE(window_->save_as(QString::fromStdString(out.string())));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].text.find("line 2: the document markup cannot hold"), std::string::npos);
  EXPECT_EQ(read_bytes(out), "before\n");
  EXPECT_TRUE(window_->is_modified());
}

TEST_F(Desktop, TheHostsSelectionFollowsTheCursorAndTheCursorTheHostsSelection) {
  struct Sink : ph::ApplicationEvents {
    // Records every host selection change, one pair per key press.
    void WindowSelectionChange(ph::Range& selection) override {
      seen.push_back({selection.Start(), selection.End()});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
  } sink;
  auto subscription = window_->host().application()->Subscribe(sink);
  // A character of two editor units comes first: positions differ by one.
  ASSERT_TRUE(window_->open_text("\xF0\x9F\x98\x80 etxe zuria\n", "d.txt"));
  put_cursor(0, 0);
  sink.seen.clear();
  QTest::keyClick(&editor(), Qt::Key_Right);
  QTest::keyClick(&editor(), Qt::Key_Right);
  QTest::keyClick(&editor(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&editor(), Qt::Key_Right, Qt::ShiftModifier);
  // Two plain Right presses move the cursor to host 1, then 2. The two Shift+Right presses extend
  // the selection to 3, then 4, which selects "et".
  const std::vector<std::pair<std::int32_t, std::int32_t>> want = {{1, 1}, {2, 2}, {2, 3}, {2, 4}};
  EXPECT_EQ(sink.seen, want);
  EXPECT_EQ(doc().selection_start, 2);
  EXPECT_EQ(doc().selection_end, 4);
  EXPECT_EQ(editor().textCursor().selectedText().toStdString(), "et");

  // The host (an add-in) selects: the cursor goes there.
  sink.seen.clear();
  // Word 3 is "zuria", at host positions 7 to 12: the first character counts as word 1 and "etxe"
  // as word 2. The editor selection starts one unit later, at 8.
  window_->host().application()->ActiveDocument()->Content()->Words()->Item(3)->Select();
  EXPECT_EQ(sink.seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 12}}));
  EXPECT_EQ(editor().textCursor().selectedText().toStdString(), "zuria");
  EXPECT_EQ(editor().textCursor().selectionStart(), 8);
}

TEST_F(Desktop, TheToolbarPopupIsRebuiltAtEachOpeningAndListsWhatTolmedaPopupLists) {
  const std::string text =
      "Etxe zuria ikusi dugu\n"
      "Kale-garbitzailea etorri da eta {{fr:la maison blanche}}.\n"
      "{{es:casa}} qqqq\n";
  const fs::path file = write("doc.txt", text);
  ASSERT_TRUE(window_->open_file(QString::fromStdString(file.string())));
  struct Case {
    const char* name;
    std::int32_t offset;
  };
  const Case cases[] = {
      {"a Basque word", 1}, {"a word before a paragraph mark", 21}, {"a hyphenated compound", 24},
      {"a French word", 58}, {"Spanish", 74},                       {"no translation", 79},
  };
  std::vector<std::string> shown;
  // For each cursor offset, the pop-up's tree must equal what the command-line program prints for
  // the same add-in folder, file and offset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_cursor(c.offset, c.offset);
    const std::string tree = open_popup();
    const testing::ProgramRun run = testing::run_program(
        TOLMEDA_PROGRAM, {"--addin-dir", addin_folder().string(), "popup", file.string(), std::to_string(c.offset)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(tree, run.out);
    shown.push_back(tree);
  }
  // A Basque word and a French word must give different pop-ups.
  EXPECT_NE(shown[0], shown[3]);
  // Opening again after the cursor came back shows the first word again.
  put_cursor(1, 1);
  // Rebuilt at each opening, so the first word's content comes back.
  EXPECT_EQ(open_popup(), shown[0]);
}

TEST_F(Desktop, TheMenuBarsEntryListsWhatTolmedaPopupListsForTheMenu) {
  const fs::path file = write("doc.txt", "Etxe zuria\n");
  ASSERT_TRUE(window_->open_file(QString::fromStdString(file.string())));
  put_cursor(6, 6);
  window_->bars().refresh();
  QMenu* menu = nullptr;
  // The add-in's menu-bar entry carries the toolbar's name as its text.
  for (QAction* top : window_->menuBar()->actions()) {
    if (top->text().toStdString() == kToolbar) menu = top->menu();
  }
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(0, 0));
  settle();
  QMenu* entry = nullptr;
  for (QAction* a : menu->actions()) {
    // The submenu is found by its text, mnemonic included. It is opened after its parent and
    // snapshotted in the same way as the toolbar pop-up.
    if (a->text() == "Kontsulta EU/F&R") entry = a->menu();
  }
  ASSERT_NE(entry, nullptr);
  entry->popup(QPoint(0, 0));
  settle();
  const std::string tree = hostsim::format_tree(snapshot_of(*entry));
  entry->hide();
  menu->hide();
  settle();
  const testing::ProgramRun run = testing::run_program(
      TOLMEDA_PROGRAM, {"--addin-dir", addin_folder().string(), "popup", "--menu", file.string(), "6"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(tree.find("zuri (adj.) >"), std::string::npos) << tree;
  EXPECT_EQ(tree, run.out);
}

TEST_F(Desktop, TheLanguageListSetsTheLanguageOfTheSelectionOrOfTheWordAtTheCursor) {
  ASSERT_TRUE(window_->open_text("etxe maison casa\n", "d.txt"));
  QComboBox& list = window_->language_list();
  // setCurrentIndex alone does not emit activated, which a user's choice does, so the signal is
  // emitted by hand.
  const auto choose = [&](std::int32_t language) {
    const int index = list.findData(language);
    ASSERT_GE(index, 0);
    list.setCurrentIndex(index);
    emit list.activated(index);
  };
  // A selection gets the chosen language. With no selection, the whole word at the cursor, "casa"
  // at 12 to 15, gets it, and the spaces keep 1069.
  put_cursor(5, 11);  // "maison"
  choose(1036);
  put_cursor(13, 13);  // inside "casa"
  choose(3082);
  const std::vector<std::int32_t> want = {1069, 1069, 1069, 1069, 1069, 1036, 1036, 1036, 1036, 1036,
                                          1036, 1069, 3082, 3082, 3082, 3082, 1069};
  EXPECT_EQ(doc().content.languages, want);
  put_cursor(7, 7);
  EXPECT_EQ(list.currentData().toInt(), 1036);
  // A selection spanning two languages leaves the list with no current entry.
  put_cursor(2, 8);  // two languages
  EXPECT_EQ(list.currentIndex(), -1);
  EXPECT_TRUE(window_->is_modified());
  ASSERT_TRUE(window_->save_as(QString::fromStdString((dir_ / "out.txt").string())));
  // The saved file writes the language changes back as markup.
  EXPECT_EQ(read_bytes(dir_ / "out.txt"), "etxe {{fr:maison}} {{es:casa}}\n");
}

TEST_F(Desktop, TheAddInIsDisconnectedAndConnectedAgainFromItsDialog) {
  ASSERT_TRUE(window_->open_text("Etxe zuria\n", "d.txt"));
  ASSERT_TRUE(window_->host().is_connected(kProgId));
  ASSERT_NE(toolbar_popup(), nullptr);
  QAction* dialog_entry = menu_action("COM &Add-Ins...");
  ASSERT_NE(dialog_entry, nullptr);

  // The dialog answer is queued before trigger opens the dialog. Unchecking the add-in disconnects
  // it, removing its toolbar, its pop-up and its menu-bar entry.
  answer_addins_dialog(false);
  dialog_entry->trigger();
  settle();
  EXPECT_FALSE(window_->host().is_connected(kProgId));
  EXPECT_EQ(toolbar_popup(), nullptr);
  EXPECT_EQ(window_->bars().toolbar(kToolbar), nullptr);
  for (QAction* top : window_->menuBar()->actions()) EXPECT_NE(top->text().toStdString(), kToolbar);

  answer_addins_dialog(true);
  dialog_entry->trigger();
  settle();
  EXPECT_TRUE(window_->host().is_connected(kProgId));
  put_cursor(1, 1);
  // After reconnecting, the pop-up for the word at 1 is filled again, and no message box appeared
  // along the way.
  EXPECT_NE(open_popup().find("etxe (iz.) >"), std::string::npos);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Desktop, ClosingTheDocumentFiresTheEventAndTheAddInEmptiesItsPopup) {
  struct Sink : ph::ApplicationEvents {
    // Records the name of each document about to close.
    void DocumentBeforeClose(ph::Document& doc, bool&) override { closed.push_back(doc.Name()); }
    std::vector<std::string> closed;
  } sink;
  auto subscription = window_->host().application()->Subscribe(sink);
  ASSERT_TRUE(window_->open_text("Etxe zuria\n", "first.txt"));
  put_cursor(1, 1);
  ASSERT_NE(open_popup(), "");
  // The pop-up control is taken through the host's object model, so its emptying can be seen after
  // the close.
  auto popup = window_->host().application()->CommandBars()->Item(kToolbar)->FindControl(kPopupTag);
  ASSERT_GT(popup->Controls()->Count(), 0);

  ASSERT_TRUE(window_->close_document());
  EXPECT_EQ(sink.closed, std::vector<std::string>{"first.txt"});
  EXPECT_EQ(popup->Controls()->Count(), 0);
  // With no document open, the editor is read-only and empty.
  EXPECT_TRUE(editor().isReadOnly());
  EXPECT_TRUE(editor().toPlainText().isEmpty());

  // Opening another document closes the one open first.
  ASSERT_TRUE(window_->open_text("bat\n", "second.txt"));
  // new_document closes second.txt. first.txt was already closed, so it is not reported twice.
  ASSERT_TRUE(window_->new_document());
  EXPECT_EQ(sink.closed, (std::vector<std::string>{"first.txt", "second.txt"}));
}

TEST_F(Desktop, TheMenuEntryOpensTheConsultationWindowAndTheAddInsMessagesComeHere) {
  ASSERT_TRUE(window_->open_text("Etxe zuria\n", "d.txt"));
  put_cursor(1, 1);
  window_->bars().refresh();
  QToolBar* toolbar = window_->bars().toolbar(kToolbar);
  ASSERT_NE(toolbar, nullptr);
  QAction* more = nullptr;
  for (QAction* a : toolbar->actions()) {
    // The toolbar action is found by its caption text.
    if (a->text() == "Informazio gehiago") more = a;
  }
  ASSERT_NE(more, nullptr);
  more->trigger();
  settle();
  ASSERT_NE(window_->window_toolkit().consultation_widget(), nullptr);
  EXPECT_TRUE(window_->window_toolkit().consultation_widget()->isVisible());

  // With no document the add-in says so, through the window's message boxes.
  ASSERT_TRUE(window_->close_document());
  more->trigger();
  settle();
  ASSERT_FALSE(messages_.shown.empty());
  // The add-in's message goes through the window's message boxes, which the recorder captures,
  // with the toolbar name as its title.
  EXPECT_EQ(messages_.shown.back().text, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko.");
  EXPECT_EQ(messages_.shown.back().title, "Tolmeda EU/FR Hiztegia");

  // The host's status bar is the window's.
  window_->host().application()->SetStatusBar("Itxaron...");
  // Text the host puts on its status bar shows up as the window's notice.
  EXPECT_EQ(window_->notice().toStdString(), "Itxaron...");
}

}  // namespace
}  // namespace tolmeda::desktop

int main(int argc, char** argv) {
  // Offscreen is the default platform, but a platform set by the caller is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication must exist before any widget is made. Made first, it also takes its own arguments
  // out of argv before gtest reads the rest.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
