/*
 * Drives the main window through the states the documentation shows and saves PNG pictures of
 * them. take_screenshots selects a word in the host document, opens the add-in toolbar's pop-up
 * with its first sub-menu, and composes one picture from grabs of the window and of those menu
 * windows. It then gives save_window_pictures callbacks that select a word of a given language and
 * press the add-in's toolbar buttons. Each step is followed by settle(), so that widgets are laid
 * out and drawn before they are grabbed.
 */
#include "desktop/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "addin/ui/qt/window_pictures.h"
#include "desktop/command_bars_view.h"
#include "desktop/document_view.h"
#include "desktop/main_window.h"

namespace tolmeda::desktop {

namespace {

// Where the add-in puts its consultation pop-up.
constexpr char kAddInToolbar[] = "Tolmeda EU/FR Hiztegia";
constexpr char kPopupTag[] = "Kontsulta";

constexpr char kConsultationButton[] = "Informazio gehiago";
constexpr char kAboutButton[] = "Tolmeda EU/FR Hiztegiari buruz";

// Three rounds, so that events posted while earlier ones are handled are also handled.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Selects the first word of four letters or more in `language`.
void select_word_in(hostsim::DocumentState& doc, std::int32_t language) {
  for (const hostsim::Span& word : doc.words) {
    // Only the word's leading letters count towards the four, so trailing spaces or punctuation do
    // not; the language is read at the word's first character.
    std::int32_t end = word.start;
    while (end < word.end && hostsim::is_letter(doc.content.text[end])) ++end;
    if (end - word.start >= 4 && doc.content.languages[word.start] == language) {
      doc.select(word.start, end);
      return;
    }
  }
  // take_screenshots turns a std::exception escaping save_window_pictures into its error text.
  throw std::runtime_error("the document has no word in language " + std::to_string(language));
}

// Matches the action's exact visible text and triggers it as a click would.
void trigger(QToolBar& toolbar, const char* caption) {
  for (QAction* action : toolbar.actions()) {
    if (action->text() == QString::fromUtf8(caption)) {
      action->trigger();
      settle();
      return;
    }
  }
  throw std::runtime_error(std::string("the add-in's toolbar has no \"") + caption + "\"");
}

}  // namespace

const char kPictureDocument[] =
    "Etxe zuria ikusi dugu mendian, kale-garbitzailea etorri da.\n"
    "{{fr:La maison blanche est belle.}}\n"
    "Donostiako etxea.\n";

QStringList take_screenshots(MainWindow& window, const QString& dir, int offset, QString& error) {
  // mkpath also makes missing parent folders, and succeeds when the folder already exists.
  if (!QDir().mkpath(dir)) {
    error = QObject::tr("cannot make the folder %1").arg(dir);
    return {};
  }
  // A fixed size and place keep the pictures alike from run to run.
  window.resize(780, 430);
  window.move(0, 0);
  window.show();
  settle();
  auto doc = window.editor().host_document();
  if (!doc) {
    error = QObject::tr("no document is open");
    return {};
  }
  // The word at the offset, selected, so that the picture shows what the
  // pop-up consults.
  auto word = std::upper_bound(doc->words.begin(), doc->words.end(), offset,
                               [](int p, const hostsim::Span& s) { return p < s.end; });
  // upper_bound finds the first word whose end lies past the offset. With words [0,5) and [5,11),
  // offset 5 gives [5,11); an offset at or past the last end gives end().
  if (word == doc->words.end()) {
    error = QObject::tr("the offset %1 lies outside the document").arg(offset);
    return {};
  }
  std::int32_t end = word->end;
  while (end > word->start + 1 && doc->content.text[end - 1] == U' ') --end;
  doc->select(word->start, end);
  window.editor().follow_host_selection();
  window.bars().refresh();
  settle();
  QMenu* popup = window.bars().popup_menu(kAddInToolbar, kPopupTag);
  QToolBar* toolbar = window.bars().toolbar(kAddInToolbar);
  if (popup == nullptr || toolbar == nullptr) {
    error = QObject::tr("the add-in's toolbar is not there: is the add-in loaded?");
    return {};
  }
  // Opens the pop-up just below its toolbar button, where a click on the button would put it.
  QWidget* button = toolbar->widgetForAction(popup->menuAction());
  popup->popup(button->mapToGlobal(QPoint(0, button->height())));
  settle();
  QMenu* sub = nullptr;
  // Only the first entry with a sub-menu is opened; with none, sub stays null and the picture
  // shows the pop-up alone.
  for (QAction* action : popup->actions()) {
    if (action->menu() != nullptr) {
      sub = action->menu();
      popup->setActiveAction(action);
      sub->popup(popup->mapToGlobal(popup->actionGeometry(action).topRight()));
      break;
    }
  }
  settle();

  // The menus are windows of their own: the picture puts them where they
  // stand over the main window.
  const QPoint origin = window.frameGeometry().topLeft();
  // area starts as the window's rectangle relative to its frame's top-left and grows to take in
  // each open menu. A menu left of the window gives area a negative left edge.
  QRect area(QPoint(0, 0), window.size());
  for (QWidget* w : {static_cast<QWidget*>(popup), static_cast<QWidget*>(sub)}) {
    if (w != nullptr) area = area.united(QRect(w->pos() - origin, w->size()));
  }
  QPixmap picture(area.size());
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    // Drawing at -area.topLeft() moves area's corner to the picture's origin. For a menu at x =
    // -20, the window is drawn at x = 20. Parts no grab covers stay white.
    painter.drawPixmap(-area.topLeft(), window.grab());
    for (QWidget* w : {static_cast<QWidget*>(popup), static_cast<QWidget*>(sub)}) {
      if (w == nullptr) continue;
      const QPoint at = w->pos() - origin - area.topLeft();
      painter.drawPixmap(at, w->grab());
      painter.setPen(QColor(0x80, 0x80, 0x80));
      // A grey frame one pixel inside each menu's rectangle marks its edge against the window
      // below.
      painter.drawRect(QRect(at, w->size()).adjusted(0, 0, -1, -1));
    }
  }
  // The menus are closed before the add-in's windows are opened from the toolbar.
  if (sub != nullptr) sub->hide();
  popup->hide();
  const QString file = QDir(dir).filePath("desktop-popup.png");
  if (!picture.save(file)) {
    error = QObject::tr("cannot write %1").arg(file);
    return {};
  }
  QStringList written = {file};

  // The add-in's windows, opened from its toolbar as a user opens them.
  quorvane::ui::qt::WindowPictureSteps steps;
  // These callbacks capture doc, window and toolbar by reference, so they hold only while this
  // call runs.
  steps.open_consultation = [&](std::int32_t language) {
    select_word_in(*doc, language);
    window.editor().follow_host_selection();
    trigger(*toolbar, kConsultationButton);
  };
  steps.open_about = [&] { trigger(*toolbar, kAboutButton); };
  try {
    for (const std::string& f : quorvane::ui::qt::save_window_pictures(window.window_toolkit(), dir.toStdString(), steps)) {
      written.push_back(QString::fromStdString(f));
    }
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
    return {};
  }
  return written;
}

}  // namespace tolmeda::desktop
