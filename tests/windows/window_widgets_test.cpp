// The windows' Qt widgets, driven as a user drives them (offscreen), over the
// in-memory host and the sample data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>

#include "addin/host/AddIn.h"
#include "addin/ui/qt/qt_toolkit.h"
#include "addin/ui/window_toolkit.h"
#include "tests/windows/window_fixture.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Makes the one QApplication on the first call and returns it afterwards; each test's SetUp calls
// it before any widget is built, since Qt widgets need an application object.
QApplication& qt_application() {
  static int argc = 1;
  static char name[] = "windows_qt_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own globals may be gone at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class WidgetTest : public WindowTest {
 protected:
  // The application comes first, then the fixture's host and window state, and only then the Qt
  // toolkit, so the add-in's windows open as Qt widgets.
  void SetUp() override {
    qt_application();
    WindowTest::SetUp();
    ui::set_window_toolkit(&toolkit_);
  }
  void TearDown() override {
    ui::set_window_toolkit(nullptr);
    // Widgets handed to deferred deletion are destroyed here, before the base TearDown unloads the
    // windows and drops the host application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowTest::TearDown();
  }

  // Every test that opens the window uses this three-line document; the cursor goes to the first
  // occurrence of needle, and the menu entry of a fresh add-in object must produce a consultation
  // widget.
  void open_on(std::string_view needle) {
    open("Etxe zuria ikusi dugu. Kale-garbitzailea etorri da.\nDonostiako etxea");
    put_cursor_at(needle);
    host::AddIn addin;
    addin.Informazio_Gehiago_Erakutsi_EUFR();
    ASSERT_NE(widget(), nullptr);
  }

  ui::qt::ConsultationWidget* widget() { return toolkit_.consultation_widget(); }
  template <typename T>
  T* control(const char* name) {
    // A missing control records a failure naming it and returns null.
    T* found = widget()->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QTextEdit* context_box() { return control<QTextEdit>("rtxtHitzaEtaIngurunea"); }
  void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

  // The characters of the context box that are shown blue and bold.
  QString shown_marked() {
    QString out;
    QTextCursor cursor(context_box()->document());
    const QString text = context_box()->toPlainText();
    for (int i = 0; i < text.size(); ++i) {
      // charFormat gives the format of the character before the cursor, hence i + 1 to read
      // character i; a character counts only when it is both bold and pure blue, (0, 0, 255).
      cursor.setPosition(i + 1);
      const QTextCharFormat format = cursor.charFormat();
      if (format.fontWeight() == QFont::Bold && format.foreground().color() == QColor(0, 0, 255)) out += text[i];
    }
    return out;
  }

  ui::qt::QtWindowToolkit toolkit_;
};

TEST_F(WidgetTest, EveryControlInItsPlace) {
  open_on("zuria");
  ASSERT_TRUE(widget()->isVisible());
  EXPECT_EQ(widget()->windowTitle(), "Tolmeda EU/FR Hiztegia");
  EXPECT_FALSE(widget()->windowIcon().isNull());
  EXPECT_EQ(widget()->size(), QSize(568, 362));  // 8520 by 5430 twips
  // Twips / 15, inside the window; the tab control's controls from its corner
  // at 120, 240.
  struct Case {
    const char* name;
    QRect want;
  } cases[] = {
      {"cmdAdos", QRect(448, 224, 105, 33)},
      {"cmdLaguntza", QRect(448, 264, 105, 33)},
      {"cmdHizkuntzaAldatu", QRect(448, 304, 105, 33)},
      {"lsbOrdainak", QRect(216, 208, 224, 134)},
      {"cmbLema", QRect(16, 208, 121, 21)},
      {"cmbKategoria", QRect(16, 256, 121, 21)},
      {"imgTolmeda", QRect(16, 288, 187, 58)},
      {"rtxtHitzaEtaIngurunea", QRect(8 + 152, 16 + 40, 361, 89)},
      {"cmdAurrekoEsaldira", QRect(8 + 8, 16 + 72, 33, 21)},
      {"cmdAurrekoHitzera", QRect(8 + 40, 16 + 64, 25, 33)},
      {"cmdHurrengoHitzera", QRect(8 + 64, 16 + 64, 25, 33)},
      {"cmdHurrengoEsaldira", QRect(8 + 88, 16 + 72, 33, 21)},
      {"lblNorantzaEsaldiaEzk", QRect(8 + 8, 16 + 136, 73, 17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = widget()->findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    // The top-left corner is mapped into window coordinates, so controls on the tab page are
    // compared with the page offset included, e.g. cmdAurrekoEsaldira at 8 + 8, 16 + 72.
    EXPECT_EQ(QRect(w->mapTo(widget(), QPoint(0, 0)), w->size()), c.want);
  }
  EXPECT_EQ(control<QTabBar>("karpetak")->mapTo(widget(), QPoint(0, 0)), QPoint(8, 16));
  // The marked span takes in the space after the word, while the context box shows the whole
  // sentence the cursor is in.
  EXPECT_EQ(shown_marked(), "zuria ");
  EXPECT_EQ(context_box()->toPlainText(), "Etxe zuria ikusi dugu. ");
  EXPECT_EQ(control<QComboBox>("cmbLema")->currentText(), "zuri");
  // The label gives the number of lemmas in brackets; zuria has one, zuri.
  EXPECT_EQ(control<QLabel>("lblLemaKop")->text(), "(1)");
  EXPECT_FALSE(control<QPushButton>("cmdAurrekoHitzera")->icon().isNull());
}

TEST_F(WidgetTest, NavigationButtonsWalkTheDocumentAndRefillTheLists) {
  open_on("ikusi");
  click("cmdHurrengoHitzera");
  EXPECT_EQ(shown_marked(), "dugu");
  click("cmdHurrengoHitzera");  // past the full stop into the next sentence
  EXPECT_EQ(context_box()->toPlainText(), "Kale-garbitzailea etorri da. ");
  // The hyphen ends the word, so only Kale of Kale-garbitzailea is marked.
  EXPECT_EQ(shown_marked(), "Kale");
  click("cmdHurrengoEsaldira");
  EXPECT_EQ(context_box()->toPlainText(), "Donostiako etxea ");
  EXPECT_EQ(control<QComboBox>("cmbLema")->currentText(), "Donostia");
  // Going back a sentence from Donostiako etxea lands on da, the last word of the sentence before,
  // and the document's selection follows the window.
  click("cmdAurrekoEsaldira");
  EXPECT_EQ(shown_marked(), "da");
  EXPECT_EQ(selection_text(), "da");
  // No message box was shown along the whole walk.
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WidgetTest, LanguageButtonTranslatesCaptionsTooltipsAndTheDirectionLine) {
  open_on("zuria");
  // One click switches the window to French; the second click below brings the Basque captions
  // back.
  click("cmdHizkuntzaAldatu");
  EXPECT_EQ(control<QTabBar>("karpetak")->tabText(0), "Analyser la phra&se");
  EXPECT_EQ(control<QTabBar>("karpetak")->tabText(1), "Co&nsulter");
  EXPECT_EQ(control<QPushButton>("cmdAdos")->text(), "&Accepter");
  EXPECT_EQ(control<QLabel>("lblOrdainak")->text(), "É&quivalents:");
  EXPECT_EQ(control<QPushButton>("cmdHurrengoHitzera")->toolTip(), "Aller au mot suivant");
  EXPECT_EQ(control<QLabel>("lblNorantzaEsaldiaEzk")->text(), "basque");
  EXPECT_EQ(control<QLabel>("lblNorantzaEsaldiaEsk")->text(), "français");
  // The left label of the direction line is drawn navy, QColor(0, 0, 128), in French as well.
  EXPECT_EQ(control<QLabel>("lblNorantzaEsaldiaEzk")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  click("cmdHizkuntzaAldatu");
  EXPECT_EQ(control<QPushButton>("cmdAdos")->text(), "&Ados");
  EXPECT_EQ(control<QPushButton>("cmdHurrengoHitzera")->toolTip(), "Hurrengo hitzera");
}

TEST_F(WidgetTest, DoubleClickInTheContextBoxPicksTheWord) {
  open_on("Etxe");
  QTextEdit* box = context_box();
  QTextCursor at(box->document());
  // Position 13 falls between the letters of ikusi, which starts at 11 in "Etxe zuria ikusi dugu.
  // ".
  at.setPosition(13);  // inside "ikusi"
  QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(at).center());
  EXPECT_EQ(control<QComboBox>("cmbLema")->currentText(), "ikusi");
  EXPECT_EQ(shown_marked(), "ikusi");
  // Picking a word in the box changes the consulted word but leaves the document's selection where
  // the window was opened.
  EXPECT_EQ(selection_text(), "Etxe ");
}

TEST_F(WidgetTest, TheConsultTabLooksUpATypedWord) {
  open_on("zuria");
  QTabBar* tabs = control<QTabBar>("karpetak");
  // Clicking the second tab empties the lemma list and disables cmdItzuli until text is typed.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_TRUE(control<QLineEdit>("txtHitza")->isVisible());
  EXPECT_EQ(control<QComboBox>("cmbLema")->count(), 0);
  EXPECT_FALSE(control<QPushButton>("cmdItzuli")->isEnabled());
  QTest::keyClicks(control<QLineEdit>("txtHitza"), "maison");
  EXPECT_TRUE(control<QPushButton>("cmdItzuli")->isEnabled());
  // optGazEus sets the direction; Return in the text box then runs the lookup, after which the
  // button is disabled again and the text language is 1036.
  QTest::mouseClick(control<QRadioButton>("optGazEus"), Qt::LeftButton);
  QTest::keyClick(control<QLineEdit>("txtHitza"), Qt::Key_Return);
  EXPECT_EQ(control<QComboBox>("cmbLema")->currentText(), "maison");
  EXPECT_FALSE(control<QPushButton>("cmdItzuli")->isEnabled());
  EXPECT_EQ(core::text_language, 1036);
  // cmdGarbitu clears both the typed word and the lemma list.
  click("cmdGarbitu");
  EXPECT_EQ(control<QLineEdit>("txtHitza")->text(), "");
  EXPECT_EQ(control<QComboBox>("cmbLema")->count(), 0);
}

// The scroll range is the widest content line, measured with the list's own
// font after seven spaces, plus 50; separator lines do not count.
TEST_F(WidgetTest, EquivalentsScrollRangeFollowsTheWidestLineInTheListFont) {
  open_on("zuria");
  QListWidget* list = control<QListWidget>("lsbOrdainak");
  ASSERT_GT(list->count(), 0);
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < list->count(); ++i) {
    const QString line = list->item(i)->text();
    // Lines whose trimmed text starts with --- are separators and are left out of the width.
    if (line.trimmed().startsWith("---")) continue;
    widest = std::max(widest, metrics.horizontalAdvance(line + "       "));
  }
  EXPECT_EQ(window().state().horizontal_extent, widest + 50);
  // The first item's size hint gets the same width, so the list can scroll across the widest line.
  EXPECT_EQ(list->item(0)->sizeHint().width(), widest + 50);
}

TEST_F(WidgetTest, EscapeClosesTheWindowAndTheDocumentStays) {
  open_on("zuria");
  const std::string before = doc_->Content()->Text();
  QTest::keyClick(widget(), Qt::Key_Escape);
  // The window counts as unloaded at once, but the widget object lives until the deferred
  // deletions run.
  EXPECT_FALSE(window().loaded());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(widget(), nullptr);
  EXPECT_EQ(doc_->Content()->Text(), before);
  // Closing leaves the document text unchanged and the selection on zuria and its following space.
  EXPECT_EQ(selection_text(), "zuria ");
}

TEST_F(WidgetTest, HelpButtonStartsTheViewerWithThePathAsOneArgument) {
  open_on("zuria");
  // Until the viewer object is destroyed, the add-in's folder is the temporary one holding the
  // help files and the settings that name the viewer script.
  FakeHelpViewer viewer;
  click("cmdLaguntza");
  // The whole path, spaces included, arrives as one argument; arguments() also deletes the record,
  // so the next call waits for the viewer's next run.
  EXPECT_THAT(viewer.arguments(), ElementsAre((viewer.folder() / "TolmedaEuFr_eu.hlp").string()));
  // After the switch to French, help opens the _fr file instead.
  click("cmdHizkuntzaAldatu");
  click("cmdLaguntza");
  EXPECT_THAT(viewer.arguments(), ElementsAre((viewer.folder() / "TolmedaEuFr_fr.hlp").string()));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WidgetTest, AboutWindowFromTheMenuEntry) {
  host::AddIn addin;
  addin.About_Leihoa_Erakutsi_EUFR();
  ui::qt::AboutWidget* about = toolkit_.about_widget();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->size(), QSize(567, 421));
  EXPECT_EQ(about->windowTitle(), "Tolmeda EU/FR Hiztegia");
  auto* title = about->findChild<QLabel*>("Label1");
  ASSERT_NE(title, nullptr);
  EXPECT_THAT(title->text().toStdString(), HasSubstr("Hiztegi elebiduna"));
  EXPECT_TRUE(title->font().bold());
  EXPECT_THAT(about->findChild<QLabel*>("Label5")->text().toStdString(), HasSubstr("Ibarkel"));
  // Closing it with the close box unloads it; disconnection unloads it too.
  about->close();
  EXPECT_FALSE(ui::about_window().loaded());
  // The about window can be opened again after closing it, and unload_windows unloads it as well.
  addin.About_Leihoa_Erakutsi_EUFR();
  EXPECT_TRUE(ui::about_window().loaded());
  ui::unload_windows();
  EXPECT_FALSE(ui::about_window().loaded());
}

}  // namespace
}  // namespace quorvane::testing
