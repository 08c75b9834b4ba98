// The quick popup, built through the template's own controls in the
// in-memory host, against the sample documents.
#include "addin/ui/popup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "addin/core/globals.h"
#include "hostsim/snapshot.h"
#include "tests/host/addin_fixture.h"

namespace quorvane::testing {
namespace {

using hostsim::ControlSnapshot;
using Kind = ph::ControlType;

// Expected snapshot of a button with an empty tag and no child lines. The face defaults to 0 and
// the group flag to false, so most expected lines below only need their caption.
ControlSnapshot button(std::string caption, std::int32_t face = 0, bool group = false) {
  return ControlSnapshot{Kind::kButton, std::move(caption), "", face, group, {}};
}
// Expected snapshot of a sub-menu. Its face is always 0, and `lines` are the expected child
// controls in order.
ControlSnapshot sub(std::string caption, std::string tag, bool group, std::vector<ControlSnapshot> lines) {
  return ControlSnapshot{Kind::kPopup, std::move(caption), std::move(tag), 0, group, std::move(lines)};
}

// A section body with one sense block per entry of `blocks`; each block is
// its equivalent items.
std::string body(const std::string& aeo, const std::vector<std::vector<std::string>>& blocks) {
  // The leading text goes before the <AEO><AMS> markers. For example, aeo "kolorea" with blocks
  // {{"blanc"}} gives "kolorea<AEO><AMS><KM_EO1><KM_MS1>blanc<K><LAT><KM_EO2><KM_MS2>".
  std::string out = aeo + "<AEO><AMS>";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // <KM> goes only between blocks, so one block gets none and three blocks get two.
    if (i > 0) out += "<KM>";
    out += "<KM_EO1><KM_MS1>";
    // Each item is followed by <K>. An empty block adds no item, only its opening and closing
    // markers; that is how the tests below build a block with no line.
    for (const std::string& item : blocks[i]) out += item + "<K>";
    out += "<LAT><KM_EO2><KM_MS2>";
  }
  return out;
}

// Starts the add-in registered and loads sample documents as text. It reads the forms sent to the
// lemmatizer back from calls_.
class Popup : public AddInFixture {
 protected:
  void SetUp() override {
    AddInFixture::SetUp();
    start_registered();
    // Cleared after start-up so that lemmatized() only sees calls made by the test body.
    calls_.clear();
  }

  // Opens a sample document; positions are found by their text.
  void open(const std::string& name, std::int32_t language = 1069, ph::DocumentKind kind = {}) {
    // The file is read whole from the sample folder under the source directory. A missing file
    // leaves text_ empty, and every later at() lookup then records a failure.
    std::ifstream in(std::filesystem::path(TOLMEDA_SOURCE_DIR) / "data/samples/documents" / name);
    std::ostringstream text;
    text << in.rdbuf();
    // The raw text is kept for at(). The host receives the same text, so offsets found here are
    // host positions only for files whose content carries no markup.
    text_ = text.str();
    host_->open_document(text_, {.name = name, .language = language, .kind = kind});
  }
  // Returns the offset of the first match of needle, plus `plus`. For example, at("zuria", 2) is
  // two characters into "zuria", so a caret there sits inside the word.
  std::int32_t at(const std::string& needle, std::int32_t plus = 0) const {
    const auto p = text_.find(needle);
    EXPECT_NE(p, std::string::npos) << needle;
    return static_cast<std::int32_t>(p) + plus;
  }
  // An empty selection at p, which acts as a caret.
  void cursor(std::int32_t p) { host_->select(p, p); }

  // The toolbar popup is found by tag. The menu variant below is reached by captions instead: the
  // menu bar, then the add-in's menu, then its sub-menu.
  std::shared_ptr<ph::Control> toolbar_popup() {
    return app()->CommandBars()->Item(ui::kToolbarName)->FindControl(ui::kPopupTag);
  }
  std::shared_ptr<ph::Control> menu_popup() {
    return app()->CommandBars()->Item("Menu Bar")->Controls()->Item(ui::kMenuCaption)->Controls()->Item(
        ui::kMenuPopupCaption);
  }
  // Opens the toolbar popup as the user does: its action runs the macro.
  std::vector<ControlSnapshot> open_toolbar_popup() {
    auto popup = toolbar_popup();
    // The click must succeed, because the click runs the macro that rebuilds the popup's children
    // before they are snapshotted.
    EXPECT_TRUE(host_->click(*popup).ok);
    return hostsim::snapshot(*popup->Controls());
  }
  std::vector<std::string> lemmatized() const {
    std::vector<std::string> out;
    for (const std::string& c : calls_) {
      // Keeps only the "lemmatize <form>" records; substr(10) drops that ten-character prefix,
      // including its space.
      if (c.rfind("lemmatize ", 0) == 0) out.push_back(c.substr(10));
    }
    return out;
  }

  // Raw text of the document opened last, searched by at().
  std::string text_;
};

TEST_F(Popup, WithoutTheEngineItSaysSoWithImage1019) {
  // With engine_loaded reporting false, the build stops at a single line and never calls the
  // lemmatizer, yet the focus still goes to the toolbar popup.
  host::services().engine_loaded = [] { return false; };
  open("basque.txt");
  EXPECT_EQ(open_toolbar_popup(), std::vector<ControlSnapshot>{button("Tolmeda Hiztegia ez dago kargatua", 1019)});
  EXPECT_EQ(host_->focused_control(), toolbar_popup());
  EXPECT_TRUE(lemmatized().empty());
}

TEST_F(Popup, ListsLemmasByCategoryWithTheRecordsLines) {
  // candidates_ is keyed by the form sent to the lemmatizer, and records_ by lemma. Of the two
  // pairs here, only ADJ/zuri yields a sub-menu; the EDL entry shows nothing.
  candidates_["zuria"] = "ADJ/zuri,EDL/zuria";
  records_["zuri"] = "adj.<KAT>" + body("kolorea", {{"blanc", "<B>clair</B>"}});
  open("basque.txt");
  cursor(at("zuria", 2));
  // The sub-menu caption is "lemma (category)" and its tag is "lemma/category". The leading text
  // is a grouped, unindented line, and each item is indented by six spaces. Markup is cut only at
  // the front of an item, so "<B>clair</B>" shows as "clair</B>".
  EXPECT_EQ(open_toolbar_popup(),
            std::vector<ControlSnapshot>{sub("zuri (adj.)", "zuri/adj.", true,
                                             {button("kolorea", 0, true), button("      blanc"),
                                              button("      clair</B>")})});
  EXPECT_EQ(lemmatized(), std::vector<std::string>{"zuria"});
  EXPECT_EQ(core::text_language, 1069);
  EXPECT_EQ(host_->focused_control(), toolbar_popup());
  // The whole record part after <KAT> is kept under the sub-menu's tag.
  EXPECT_EQ(ui::popup_texts().item("zuri/adj."), body("kolorea", {{"blanc", "<B>clair</B>"}}));
}

TEST_F(Popup, ChoosesTheFormsFromTheCursorAndTheSelection) {
  open("basque.txt");
  struct Case {
    const char* name;
    std::int32_t start;
    std::int32_t end;
    std::vector<std::string> forms;
  };
  // The forms are listed in the order sent. In a hyphenated word, the half under the caret goes
  // first, then the whole compound. A hyphen with a space next to it, or any selection, joins
  // nothing.
  const Case cases[] = {
      {"cursor in a word", at("ikusi", 1), at("ikusi", 1), {"ikusi"}},
      {"cursor on a paragraph mark after a word", at("etxea", 5), at("etxea", 5), {"etxea"}},
      {"first half of a hyphenated word", at("Kale-", 1), at("Kale-", 1), {"Kale", "Kale-garbitzailea"}},
      {"second half of a hyphenated word", at("garbitzailea etorri", 3), at("garbitzailea etorri", 3),
       {"garbitzailea", "Kale-garbitzailea"}},
      {"a hyphen with spaces makes no compound", at("kale -", 1), at("kale -", 1), {"kale"}},
      {"the other side of a spaced hyphen", at("garbitzailea ez", 1), at("garbitzailea ez", 1), {"garbitzailea"}},
      {"a selection of several words is one form", at("Etxe zuria"), at("Etxe zuria", 10), {"Etxe zuria"}},
      {"a selection with a hyphen gets no compound", at("Kale-"), at("Kale-", 4), {"Kale"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that every case checks only its own lemmatizer calls.
    calls_.clear();
    host_->select(c.start, c.end);
    open_toolbar_popup();
    EXPECT_EQ(lemmatized(), c.forms);
  }
}

TEST_F(Popup, AHyphenThatStartsTheDocumentJoinsNothing) {
  candidates_["etxe"] = "IZE/etxe,EDL/etxe";
  records_["etxe"] = "iz.<KAT>" + body("", {{"maison"}});
  // The hyphen sits at offset 0, with no text before it. So the caret at 2, inside "etxe", sends
  // only "etxe", and the result is a single grouped sub-menu.
  host_->open_document("-etxe\n");
  cursor(2);
  EXPECT_EQ(open_toolbar_popup(),
            std::vector<ControlSnapshot>{sub("etxe (iz.)", "etxe/iz.", true, {button("      maison", 0, true)})});
  EXPECT_EQ(lemmatized(), std::vector<std::string>{"etxe"});
}

TEST_F(Popup, ACursorOnAParagraphMarkSelectsTheWordBefore) {
  open("basque.txt");
  // The caret is just past "etxea", on the paragraph mark. The build moves the host selection onto
  // that word, which changes what the user has selected.
  cursor(at("etxea", 5));
  open_toolbar_popup();
  auto selection = app()->Selection();
  EXPECT_EQ(selection->Text(), "etxea");
}

TEST_F(Popup, TextInAnotherLanguageGivesTheLanguagesName) {
  open("mixed.txt");
  // Positions in the document, whose text has no markup.
  const std::string content = app()->ActiveDocument()->Content()->Text();
  // Returns one past the start of the nth "Une" in the content, so the caret lands inside the
  // word. une(3) skips the first two matches.
  const auto une = [&](int nth) {
    std::size_t p = content.find("Une");
    for (int i = 1; i < nth; ++i) p = content.find("Une", p + 1);
    return static_cast<std::int32_t>(p) + 1;
  };
  struct Case {
    const char* name;
    std::int32_t cursor;
    const char* caption;
  };
  // Text in a language that is not consulted gives one grouped line naming that language, with
  // face 463. Nothing is sent to the lemmatizer.
  const Case cases[] = {
      {"Spanish", static_cast<std::int32_t>(content.find("casa")) + 1, "Spanish (Spain-Modern Sort) da uneko hizkuntza"},
      {"Belgian French", une(1), "French (Belgium) da uneko hizkuntza"},
      {"Swiss French", une(3), "French (Switzerland) da uneko hizkuntza"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    cursor(c.cursor);
    EXPECT_EQ(open_toolbar_popup(), std::vector<ControlSnapshot>{button(c.caption, 463, true)});
    EXPECT_TRUE(lemmatized().empty());
  }
}

TEST_F(Popup, SpanishDocumentShowsOnlyTheLanguageLine) {
  // The whole document is in language 3082. core::text_language takes that value, even though the
  // popup shows only the language line.
  open("spanish.txt", 3082);
  cursor(at("casa", 1));
  EXPECT_EQ(open_toolbar_popup(),
            std::vector<ControlSnapshot>{button("Spanish (Spain-Modern Sort) da uneko hizkuntza", 463, true)});
  EXPECT_EQ(core::text_language, 3082);
}

TEST_F(Popup, FrenchOfCanadaIsConsulted) {
  open("mixed.txt");
  const std::string content = app()->ActiveDocument()->Content()->Text();
  // The second "Une" is the one looked up: it goes to the lemmatizer, and its language 3084 is
  // stored in core::text_language.
  const auto second_une = content.find("Une", content.find("Une") + 1);
  cursor(static_cast<std::int32_t>(second_une) + 1);
  open_toolbar_popup();
  EXPECT_EQ(lemmatized(), std::vector<std::string>{"Une"});
  EXPECT_EQ(core::text_language, 3084);
}

TEST_F(Popup, SectionsOfOneLemmaAndCategoryShareASubMenuInOrderOfArrival) {
  candidates_["Kale"] = "IZE/kale,EDL/9kale";
  candidates_["Kale-garbitzailea"] = "IZE/kale,IZE/kale-garbitzaile,EDL/9kale-garbitzailea";
  // The two iz. sections, split at <A>, share one sub-menu, while the adb. section after <H> gets
  // its own.
  records_["kale"] = "iz.<KAT>" + body("A1", {{"rue"}}) + "<A>iz.<KAT>" + body("A2", {{"voie"}}) + "<H>adb.<KAT>" +
                     body("B", {{"dans la rue"}});
  records_["kale-garbitzaile"] = "iz.<KAT>" + body("", {{"balayeur"}});
  open("basque.txt");
  cursor(at("Kale-", 1));
  // Both forms yield IZE/kale, so the kale sections are added once per form and their lines appear
  // twice, in order of arrival. Here only the first sub-menu of each lemma has the group flag.
  EXPECT_EQ(open_toolbar_popup(),
            (std::vector<ControlSnapshot>{
                sub("kale (iz.)", "kale/iz.", true,
                    {button("A1", 0, true), button("      rue"), button("A2", 0, true), button("      voie"),
                     button("A1", 0, true), button("      rue"), button("A2", 0, true), button("      voie")}),
                sub("kale (adb.)", "kale/adb.", false,
                    {button("B", 0, true), button("      dans la rue"), button("B", 0, true),
                     button("      dans la rue")}),
                sub("kale-garbitzaile (iz.)", "kale-garbitzaile/iz.", true, {button("      balayeur", 0, true)}),
            }));
}

TEST_F(Popup, CaptionsDecodeTheLemmaUnwrapRegionLabelsAndDropEmptyCategories) {
  candidates_["Donostiako"] = "IZB/9donostia,EDL/9donostiako";
  records_["9donostia"] = "iz. '(Ipar.)'<KAT>" + body("", {{"<I>Saint-Sébastien</I>"}}) + "<A><KAT>" +
                          body("", {{"San Sebastián"}});
  open("basque.txt");
  cursor(at("Donostiako", 2));
  // The raw lemma "9donostia" stays in the tag but is shown as "Donostia". The label '(Ipar.)'
  // loses its parentheses. The section with an empty category still gets a sub-menu, captioned
  // "Donostia " with a tag ending in "/".
  EXPECT_EQ(open_toolbar_popup(),
            (std::vector<ControlSnapshot>{
                sub("Donostia (iz. 'Ipar.')", "9donostia/iz. 'Ipar.'", true,
                    {button("      Saint-Sébastien</I>", 0, true)}),
                sub("Donostia ", "9donostia/", false, {button("      San Sebastián", 0, true)}),
            }));
}

TEST_F(Popup, SeparatorsStandBetweenSenseBlocksAndAnUnpaidOneCarriesOver) {
  candidates_["ikusi"] = "ADI/ikusi,EDL/ikusi";
  // The second body's last sense block has no line: its separator is paid by
  // the first indented line of the next sub-menu.
  records_["ikusi"] = "ad.<KAT>" + body("", {{"voir"}, {"regarder"}}) + "<A>ad.<KAT>" + body("B", {{"x"}, {}}) +
                      "<A>iz.<KAT>" + body("C", {{"vue"}});
  open("basque.txt");
  cursor(at("ikusi", 1));
  // The separator is three spaces and 24 hyphens.
  const std::string sep = "   " + std::string(24, '-');
  // The first body's two blocks get a separator between "voir" and "regarder". Leading-text lines
  // such as B and C are unindented and start a group. The carried separator therefore lands after
  // "C", just before the first indented line "vue".
  EXPECT_EQ(open_toolbar_popup(),
            (std::vector<ControlSnapshot>{
                sub("ikusi (ad.)", "ikusi/ad.", true,
                    {button("      voir", 0, true), button(sep), button("      regarder"), button("B", 0, true),
                     button("      x")}),
                sub("ikusi (iz.)", "ikusi/iz.", false, {button("C", 0, true), button(sep), button("      vue")}),
            }));
}

TEST_F(Popup, ASectionWithoutBodyGetsTheNotFoundLineAndNothingFoundGetsOneLine) {
  candidates_["dugu"] = "ADI/*edun,EDL/dugu";
  // The record has category text but no body. Its sub-menu holds only the not-found line with face
  // 463, while "etorri", which has no candidates, gets that line as the popup's only top-level
  // control.
  records_["*edun"] = "ad.<KAT>";
  open("basque.txt");
  cursor(at("dugu", 1));
  EXPECT_EQ(open_toolbar_popup(), (std::vector<ControlSnapshot>{sub(
                                      "*edun (ad.)", "*edun/ad.", true, {button("Ez du itzulpena aurkitu", 463)})}));
  cursor(at("etorri", 1));
  EXPECT_EQ(open_toolbar_popup(), std::vector<ControlSnapshot>{button("Ez du itzulpena aurkitu", 463, true)});
}

TEST_F(Popup, EveryBuildStartsFromAnEmptyPopup) {
  // Builds nested popups three levels deep, with a button at the bottom. The build must remove all
  // of them before adding its own line.
  auto popup = toolbar_popup();
  auto a = popup->Controls()->Add(Kind::kPopup, true);
  auto b = a->Controls()->Add(Kind::kPopup, true);
  b->Controls()->Add(Kind::kPopup, true)->Controls()->Add(Kind::kButton, true);
  open("basque.txt");
  cursor(at("etorri", 1));
  EXPECT_EQ(open_toolbar_popup(), std::vector<ControlSnapshot>{button("Ez du itzulpena aurkitu", 463, true)});
}

TEST_F(Popup, ALemmatizerFailureAbandonsTheBuildWithOneLineAndNoFocus) {
  // The lemmatizer fails for this document. The popup then holds only the not-found line and,
  // unlike a normal build, no control receives the focus.
  host_->open_document("huts\n");
  cursor(1);
  EXPECT_EQ(open_toolbar_popup(), std::vector<ControlSnapshot>{button("Ez du itzulpena aurkitu", 463, true)});
  EXPECT_EQ(host_->focused_control(), nullptr);
}

TEST_F(Popup, TheMenuVariantFillsTheMenusSubMenu) {
  records_["etxe"] = "iz.<KAT>" + body("", {{"maison"}});
  candidates_["Etxe"] = "IZE/etxe,EDL/9etxe";
  open("basque.txt");
  cursor(1);
  auto menu = menu_popup();
  // Clicking the menu's sub-menu fills that sub-menu only. The toolbar popup is left with no
  // controls.
  ASSERT_TRUE(host_->click(*menu).ok);
  EXPECT_EQ(hostsim::snapshot(*menu->Controls()),
            std::vector<ControlSnapshot>{sub("etxe (iz.)", "etxe/iz.", true, {button("      maison", 0, true)})});
  EXPECT_EQ(toolbar_popup()->Controls()->Count(), 0);
}

TEST_F(Popup, AMissingPopupEndsTheBuildSilently) {
  open("basque.txt");
  // With the toolbar removed, creating the popup again returns nullptr. Calling the update macro
  // directly still reports success.
  host_->remove_command_bar(ui::kToolbarName);
  std::string name = ui::kToolbarName;
  std::string other = name + " Popup";
  EXPECT_EQ(host::current_addin->CreateAddInCommandBarButtonPopup(name, other, other, other), nullptr);
  EXPECT_TRUE(call("Kontsulta_Eguneratu_EUFR").ok);
}

TEST_F(Popup, AnEmailMessageGetsThePopupOnlyInVersion10) {
  // The fixture is rebuilt for each host version: host_ is released, version_ is set, then
  // TearDown and SetUp are run by hand before starting again.
  for (const char* version : {"9.0", "10.0"}) {
    SCOPED_TRACE(version);
    host_.reset();
    version_ = version;
    TearDown();
    AddInFixture::SetUp();
    start_registered();
    open("basque.txt", 1069, ph::DocumentKind::kEmail);
    cursor(at("etorri", 1));
    auto popup = toolbar_popup();
    // A stale "old" button is added first. That way the 9.0 branch can show that the popup is left
    // untouched, while 10.0 replaces it with a fresh build.
    popup->Controls()->Add(Kind::kButton, true)->SetCaption("old");
    host_->click(*popup);
    if (std::string(version) == "10.0") {
      EXPECT_TRUE(messages_.shown.empty());
      EXPECT_EQ(hostsim::snapshot(*popup->Controls()),
                std::vector<ControlSnapshot>{button("Ez du itzulpena aurkitu", 463, true)});
    } else {
      // Under 9.0 an email message gets one message box with the window title instead of a popup.
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].title, "Tolmeda EU/FR Hiztegia");
      EXPECT_EQ(messages_.shown[0].text,
                "Bertsio honetarako 'Kontsulta EU/FR' funtzioa ez dago erabilgarri. Kontsultak egin ahal izateko, "
                "'Informazio gehiago' ataleko kontsulta-sistema erabil dezakezu.\r\rLa función 'Kontsulta EU/FR' "
                "no está disponible para esta versión. Si desea realizar alguna consulta, puede hacerla en el "
                "apartado 'Informazio gehiago'");
      EXPECT_EQ(hostsim::snapshot(*popup->Controls()), std::vector<ControlSnapshot>{button("old")});
      // Cleared so that no message from this version is left in messages_.
      messages_.shown.clear();
    }
  }
}

}  // namespace
}  // namespace quorvane::testing
