// The consultation window without widgets, over the in-memory host and the
// sample data: opening on the selection, the walk through the document, the
// pick, the consult tab, the interface language, the messages and the help.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "addin/ui/frmBuruz.h"
#include "platform/host/errors.h"
#include "tests/windows/window_fixture.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Title expected on message boxes and on the about window.
constexpr char kTitle[] = "Tolmeda EU/FR Hiztegia";

// Two Basque sentences and a paragraph.
constexpr char kBasqueText[] = "Etxe zuria ikusi dugu. Kale-garbitzailea etorri da.\nDonostiako etxea";

TEST(IsWord, ByLengthAndAsciiLetter) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {{"", false}, {"a", true}, {"Z", true}, {"é", false}, {"ñ", false}, {"7", false},
               {".", false}, {". ", true}, {"ez", true}, {"éé", true}};
  // Empty text is not a word. A lone character counts only if it is an ASCII letter, so "é", "ñ",
  // "7" and "." are rejected. Every longer text here counts, even ". " and "éé".
  for (const auto& c : cases) EXPECT_EQ(ui::IsWord(c.text), c.want) << c.text;
}

TEST(UnexpectedErrorMessage, NumberAndSupportAddress) {
  // The message carries the error number in parentheses and the support address passed in.
  EXPECT_EQ(ui::unexpected_error_message(-2147217406, "a@b.example"),
            "Ustekabeko errorea gertatu da (-2147217406 zenbakia).\n"
            "Mesedez, jar zaitez harremanetan Ibarkel enpresarekin\n(a@b.example).");
}

TEST_F(WindowTest, OpensOnTheWordAtTheSelectionAndFillsTheLists) {
  open(kBasqueText);
  put_cursor_at("zuria");
  open_window();
  ASSERT_TRUE(window().loaded());
  EXPECT_EQ(state().tab, 0);
  // The context tab shows the sentence around the caret. The word is marked with its trailing
  // space, both in the window and as the host selection, while current_word is the bare lower-case
  // form.
  EXPECT_EQ(state().rtxtHitzaEtaIngurunea.text, "Etxe zuria ikusi dugu. ");
  EXPECT_EQ(marked(), "zuria ");
  EXPECT_EQ(selection_text(), "zuria ");  // the host's selection is the word
  EXPECT_EQ(window().current_word(), "zuria");
  EXPECT_THAT(state().cmbLema.items, ElementsAre("zuri"));
  // lblLemaKop shows the number of lemmas in parentheses.
  EXPECT_EQ(state().captions.at("lblLemaKop"), "(1)");
  EXPECT_EQ(state().cmbKategoria.chosen, 0);
  EXPECT_FALSE(state().lsbOrdainak.items.empty());
  EXPECT_TRUE(state().lsbOrdainak.enabled);
  EXPECT_EQ(state().direction.left, "euskara");
  EXPECT_EQ(state().direction.arrow, ui::kPictureArrowBasqueToFrench);
  // Nothing is chosen in the equivalents list until the list gets the focus.
  EXPECT_EQ(state().lsbOrdainak.chosen, -1);
  window().GotFocus("lsbOrdainak");  // the first line is chosen on entering the list
  EXPECT_EQ(state().lsbOrdainak.chosen, 0);
  EXPECT_TRUE(messages_.shown.empty());
}

// Each case starts with the window open on a word and presses buttons; the
// word shown and the travel direction are checked.
TEST_F(WindowTest, NavigationAcrossWordsSentencesParagraphsAndBothEnds) {
  struct Case {
    const char* name;
    const char* text;
    const char* start;
    std::vector<const char*> clicks;
    const char* want_word;
    const char* want_sentence;
    // The travel direction after the last click. Reaching either end of the document reverses it:
    // next word on the last word "etxea" stays there and turns backward.
    bool want_forward;
  } cases[] = {
      {"next word", kBasqueText, "Etxe", {"cmdHurrengoHitzera"}, "zuria", "Etxe zuria ikusi dugu. ", true},
      {"next word passes the full stop into the next sentence", kBasqueText, "dugu", {"cmdHurrengoHitzera"},
       "kale", "Kale-garbitzailea etorri da.\r", true},
      {"previous word passes the full stop back", kBasqueText, "Kale", {"cmdAurrekoHitzera"}, "dugu",
       "Etxe zuria ikusi dugu. ", false},
      {"next sentence", kBasqueText, "zuria", {"cmdHurrengoEsaldira"}, "kale", "Kale-garbitzailea etorri da.\r",
       true},
      {"previous sentence ends on the last word", kBasqueText, "etorri", {"cmdAurrekoEsaldira"}, "dugu",
       "Etxe zuria ikusi dugu. ", false},
      {"into the next paragraph", kBasqueText, "da.", {"cmdHurrengoHitzera"}, "donostiako",
       "Donostiako etxea\r", true},
      {"next word at the end of the document turns back", kBasqueText, "etxea", {"cmdHurrengoHitzera"}, "etxea",
       "Donostiako etxea\r", false},
      {"next sentence in the last sentence turns back", kBasqueText, "Donostiako", {"cmdHurrengoEsaldira"},
       "donostiako", "Donostiako etxea\r", false},
      {"previous sentence in the first sentence turns forward", kBasqueText, "zuria", {"cmdAurrekoEsaldira"},
       "zuria", "Etxe zuria ikusi dugu. ", true},
      {"previous word at the start of the document", kBasqueText, "Etxe", {"cmdAurrekoHitzera"}, "etxe",
       "Etxe zuria ikusi dugu. ", true},
      {"punctuation at position 0 is shown", "«Etxe» zuria.", "Etxe", {"cmdAurrekoHitzera"}, "«",
       "«Etxe» zuria.\r", false},
      {"a single ASCII letter is a word", "Etxe a é zuria.", "Etxe", {"cmdHurrengoHitzera"}, "a",
       "Etxe a é zuria.\r", true},
      {"a single accented letter is skipped", "Etxe a é zuria.", "a ", {"cmdHurrengoHitzera"}, "zuria",
       "Etxe a é zuria.\r", true},
      {"there and back", kBasqueText, "ikusi", {"cmdHurrengoHitzera", "cmdHurrengoHitzera", "cmdAurrekoHitzera"},
       "dugu", "Etxe zuria ikusi dugu. ", false},
  };
  // A sentence that ends a paragraph is shown ending in "\r", where the opened text had "\n".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reopens its own text and unloads the windows at the end, so no word or direction
    // carries over to the next case.
    open(c.text);
    put_cursor_at(c.start);
    open_window();
    for (const char* button : c.clicks) window().Click(button);
    EXPECT_EQ(window().current_word(), c.want_word);
    EXPECT_EQ(state().rtxtHitzaEtaIngurunea.text, c.want_sentence);
    EXPECT_EQ(window().moving_forward(), c.want_forward);
    // The host's selection follows the word shown.
    EXPECT_EQ(platform::to_lower(std::string(platform::trim_right_spaces(selection_text()))), c.want_word);
    EXPECT_TRUE(messages_.shown.empty());
    ui::unload_windows();
  }
}

TEST_F(WindowTest, AStandAloneFullStopClearsTheListsAndMarksNothing) {
  open("Etxe zuria.\nKale");
  put_cursor_at(".");
  // A full stop standing alone between a word and a paragraph mark gives no word. Nothing is
  // marked, the lemma list is empty, the equivalents list is disabled, and the host selection
  // becomes the stop itself.
  open_window();
  EXPECT_EQ(marked(), "");
  EXPECT_TRUE(state().cmbLema.items.empty());
  EXPECT_FALSE(state().lsbOrdainak.enabled);
  EXPECT_EQ(selection_text(), ".");
}

TEST_F(WindowTest, PunctuationFollowedByASpaceSkipsBackwardAfterLoading) {
  open("Etxe zuria , ikusi dugu.");
  put_cursor_at(",");
  // Once loaded, the window skips a comma that has a space after it backward, so "zuria" is shown
  // and marked with its space.
  open_window();
  EXPECT_EQ(window().current_word(), "zuria");
  EXPECT_EQ(marked(), "zuria ");
}

// A word more than 32767 characters into its sentence is marked and unmarked
// like any other.
TEST_F(WindowTest, AWordFarIntoALongSentenceIsUnmarkedWithoutAnOverflow) {
  std::string text;
  while (text.size() < 40000) text += "zuri ";
  text += "etxe zuria.";
  open(text);
  put_cursor_at("etxe");
  open_window();
  EXPECT_EQ(marked(), "etxe ");
  window().Click("cmdHurrengoHitzera");
  EXPECT_EQ(marked(), "zuria");
  EXPECT_EQ(state().rtxtHitzaEtaIngurunea.marked.front().start, 40005);
  // On failure, the first message's text is printed to show which error was raised.
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(WindowTest, DoubleClickPicksAWordWithoutMovingTheSelection) {
  open(kBasqueText);
  put_cursor_at("Etxe");
  open_window();
  // DblClick clears the mark and arms a single pick. The caret change (11, 0) picks nothing; the
  // next change with a length picks "ikusi", which starts at 11 in the window's sentence text.
  window().DblClick();
  EXPECT_EQ(marked(), "");
  window().SelChange(11, 0);  // the caret, then the word "ikusi"
  window().SelChange(11, 5);
  EXPECT_EQ(window().current_word(), "ikusi");
  EXPECT_EQ(marked(), "ikusi");
  EXPECT_THAT(state().cmbLema.items, ElementsAre("ikusi"));
  // The pick acts only in the window, so the host selection stays on "Etxe ".
  EXPECT_EQ(selection_text(), "Etxe ");
  // Later selection changes do not pick again.
  window().SelChange(0, 4);
  EXPECT_EQ(window().current_word(), "ikusi");
  // Coming back to the window brings back the word at the selection.
  window().Paint();
  // Paint reads the host selection again, so the picked word gives way to "etxe".
  EXPECT_EQ(window().current_word(), "etxe");
}

TEST_F(WindowTest, DoubleClickWithoutAWordDoesNothing) {
  // With no document open, the window loads with no word. The armed pick then finds nothing and
  // shows no message.
  window().Load();
  window().DblClick();
  window().SelChange(0, 0);
  window().SelChange(0, 3);
  EXPECT_EQ(window().current_word(), "");
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WindowTest, TheConsultTabLooksUpATypedWord) {
  open(kBasqueText);
  put_cursor_at("zuria");
  open_window();
  // The consult tab sets core::display_option to 1. It also clears the mark and the lists and
  // focuses txtHitza, and the translate button stays disabled until text is typed.
  window().TabClick(1);
  EXPECT_EQ(core::display_option, 1);
  EXPECT_EQ(marked(), "");
  EXPECT_TRUE(state().cmbLema.items.empty());
  EXPECT_EQ(state().focus, "txtHitza");
  EXPECT_FALSE(state().cmdItzuli_enabled);
  // Typing enables the translate button. The surrounding spaces are trimmed, so "maison" is what
  // gets looked up.
  window().TextChange("txtHitza", "  maison ");
  EXPECT_TRUE(state().cmdItzuli_enabled);
  // optGazEus makes the lookup run with text_language 1036 and shows the French-to-Basque
  // direction and colour.
  window().Click("optGazEus");
  window().Click("cmdItzuli");
  EXPECT_EQ(core::text_language, 1036);
  EXPECT_THAT(state().cmbLema.items, ElementsAre("maison"));
  // After a lookup the translate button is disabled again, and the focus moves to cmdGarbitu.
  EXPECT_FALSE(state().cmdItzuli_enabled);
  EXPECT_EQ(state().focus, "cmdGarbitu");
  EXPECT_EQ(state().direction.left, "frantsesa");
  EXPECT_EQ(state().direction.colour, ui::kFrenchToBasqueColour);
  // Painting on the consult tab leaves the lists alone.
  window().Paint();
  EXPECT_THAT(state().cmbLema.items, ElementsAre("maison"));
  window().Click("cmdGarbitu");
  EXPECT_EQ(state().txtHitza, "");
  EXPECT_TRUE(state().cmbLema.items.empty());
  // Back on the context tab the window reads the selection again.
  window().TabClick(0);
  EXPECT_EQ(state().focus, "cmdHurrengoHitzera");
  EXPECT_EQ(window().current_word(), "zuria");
  // Focus given to "karpetak" is passed on to cmdHurrengoHitzera.
  window().GotFocus("karpetak");
  EXPECT_EQ(state().focus, "cmdHurrengoHitzera");
}

TEST_F(WindowTest, InterfaceLanguageSetsEveryCaptionAndTooltip) {
  struct Case {
    std::int16_t hizk;
    const char* tab0;
    const char* tab1;
    const char* lblKategoria;
    const char* lblOrdainak;
    const char* cmdAdos;
    const char* cmdLaguntza;
    const char* cmdHizkuntzaAldatu;
    const char* lblHitza;
    const char* lblLema;
    const char* cmdItzuli;
    const char* cmdGarbitu;
    const char* tip_next_word;
    const char* tip_previous_sentence;
    const char* lblgoiezk;
    const char* lblbeheezk;
    const char* help;
  } cases[] = {
      {1, "Analyser la phra&se", "Co&nsulter", "&Catégorie:", "É&quivalents:", "&Accepter", "Ai&de",
       "&Changer la langue", "&Mot:", "&Lemme:", "Tra&duire", "E&ffacer", "Aller au mot suivant",
       "Retour à la phrase précédente", "basque", "français", "TolmedaEuFr_fr.hlp"},
      {0, "E&saldia aztertu", "Ko&ntsultatu", "&Kategoria:", "&Ordainak:", "&Ados", "Lag&untza",
       "Hizkuntza al&datu", "&Hitza:", "&Lema:", "It&zuli", "&Garbitu", "Hurrengo hitzera", "Aurreko esaldira",
       "euskara", "frantsesa", "TolmedaEuFr_eu.hlp"},
      {2, "E&saldia aztertu", "Ko&ntsultatu", "&Kategoria:", "&Ordainak:", "&Ados", "Lag&untza",
       "Hizkuntza al&datu", "&Hitza:", "&Lema:", "It&zuli", "&Garbitu", "Hurrengo hitzera", "Aurreko esaldira",
       "euskara", "frantsesa", "TolmedaEuFr_eu.hlp"},
      {-1, "E&saldia aztertu", "Ko&ntsultatu", "&Kategoria:", "&Ordainak:", "&Ados", "Lag&untza",
       "Hizkuntza al&datu", "&Hitza:", "&Lema:", "It&zuli", "&Garbitu", "Hurrengo hitzera", "Aurreko esaldira",
       "euskara", "frantsesa", "TolmedaEuFr_eu.hlp"},
  };
  // Only hizk 1 selects the French captions and help file. 0, 2 and -1 all give the Basque ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hizk);
    std::int16_t hizk = c.hizk;
    window().InterfazekoHizkuntzaEzarri(hizk);
    const auto& s = state();
    EXPECT_EQ(s.tab_captions[0], c.tab0);
    EXPECT_EQ(s.tab_captions[1], c.tab1);
    EXPECT_EQ(s.captions.at("lblKategoria"), c.lblKategoria);
    EXPECT_EQ(s.captions.at("lblOrdainak"), c.lblOrdainak);
    EXPECT_EQ(s.captions.at("cmdAdos"), c.cmdAdos);
    EXPECT_EQ(s.captions.at("cmdLaguntza"), c.cmdLaguntza);
    EXPECT_EQ(s.captions.at("cmdHizkuntzaAldatu"), c.cmdHizkuntzaAldatu);
    EXPECT_EQ(s.captions.at("lblHitza"), c.lblHitza);
    EXPECT_EQ(s.captions.at("lblLema"), c.lblLema);
    EXPECT_EQ(s.captions.at("cmdItzuli"), c.cmdItzuli);
    EXPECT_EQ(s.captions.at("cmdGarbitu"), c.cmdGarbitu);
    EXPECT_EQ(s.tooltips.at("cmdHurrengoHitzera"), c.tip_next_word);
    EXPECT_EQ(s.tooltips.at("cmdAurrekoEsaldira"), c.tip_previous_sentence);
    EXPECT_EQ(s.captions.at("lblgoiezk"), c.lblgoiezk);
    // lblbeheesk is expected to carry the same text as lblgoiezk, unlike lblbeheezk.
    EXPECT_EQ(s.captions.at("lblbeheesk"), c.lblgoiezk);
    EXPECT_EQ(s.captions.at("lblbeheezk"), c.lblbeheezk);
    EXPECT_EQ(std::filesystem::path(window().help_file()).filename(), c.help);
    EXPECT_EQ(s.title, kTitle);
  }
  EXPECT_EQ(core::interface_language, 0);  // the operation does not keep it
}

TEST_F(WindowTest, LanguageButtonKeepsTheDirectionAndReplacesListMessages) {
  // In a language-1036 text the direction starts from "frantsesa". Each press of the language
  // button flips core::interface_language between 1 and 0, relabelling the same direction without
  // a new lookup.
  open("La maison blanche.", 1036);
  put_cursor_at("maison");
  open_window();
  EXPECT_EQ(state().direction.left, "frantsesa");
  window().Click("cmdHizkuntzaAldatu");
  EXPECT_EQ(core::interface_language, 1);
  EXPECT_EQ(state().direction.left, "français");
  EXPECT_EQ(state().direction.right, "basque");
  EXPECT_THAT(state().cmbLema.items, ElementsAre("maison"));  // not looked up again
  window().Click("cmdHizkuntzaAldatu");
  EXPECT_EQ(state().direction.left, "frantsesa");
  EXPECT_EQ(state().direction.right, "euskara");

  struct Case {
    const char* name;
    const char* word;
    std::int32_t language;
    const char* shown;
    const char* after_switch;
  } cases[] = {
      {"not found", "qqqq", 1069, "Ez du itzulpena aurkitu", "N'as pas trouvé la traduction"},
      {"wrong language", "house", 1033, "English (U.S.) da uneko hizkuntza", "N'as pas trouvé la traduction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the Basque interface, both in the global and in the window's captions.
    core::interface_language = 0;
    std::int16_t basque = 0;
    window().InterfazekoHizkuntzaEzarri(basque);
    open(std::string(c.word) + " etxe.", c.language);
    put_cursor_at(c.word);
    // Paint reads the host selection and looks the word up, so the list holds the not-found line
    // or the language line.
    window().Paint();
    EXPECT_THAT(state().lsbOrdainak.items, ElementsAre(c.shown));
    // Either message becomes the French text after a switch. Switching back gives the Basque
    // not-found line in both cases.
    window().Click("cmdHizkuntzaAldatu");
    EXPECT_THAT(state().lsbOrdainak.items, ElementsAre(c.after_switch));
    EXPECT_FALSE(state().lsbOrdainak.enabled);
    window().Click("cmdHizkuntzaAldatu");
    EXPECT_THAT(state().lsbOrdainak.items, ElementsAre("Ez du itzulpena aurkitu"));
  }
  // A no-translation result in the French interface.
  open("qqqq etxe.");
  put_cursor_at("qqqq");
  // Switching before Paint makes the lookup itself run under the French interface.
  window().Click("cmdHizkuntzaAldatu");
  window().Paint();
  EXPECT_THAT(state().lsbOrdainak.items, ElementsAre("N'a pas trouvé la traduction"));
}

TEST_F(WindowTest, MinimizingRemovesTheMarkAndRestoringBringsItBack) {
  open(kBasqueText);
  put_cursor_at("ikusi");
  open_window();
  // Minimizing removes the mark. Paint, as on restore, marks the word again with its trailing
  // space.
  window().Minimized();
  EXPECT_EQ(marked(), "");
  window().Paint();
  EXPECT_EQ(marked(), "ikusi ");
}

TEST_F(WindowTest, OkUnloadsTheWindowAndLeavesTheDocumentAlone) {
  open(kBasqueText);
  put_cursor_at("ikusi");
  open_window();
  const std::string before = doc_->Content()->Text();
  window().Click("cmdHurrengoHitzera");
  // cmdAdos unloads the window. The document text is unchanged, and the host selection stays on
  // "dugu", the word one step past "ikusi".
  window().Click("cmdAdos");
  EXPECT_FALSE(window().loaded());
  EXPECT_EQ(doc_->Content()->Text(), before);
  EXPECT_EQ(selection_text(), "dugu");
}

TEST_F(WindowTest, NoDocumentShowsTheOpenADocumentMessage) {
  // With no document, opening the window shows exactly one message, titled with the window title.
  open_window();
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko.");
  EXPECT_EQ(messages_.shown[0].title, kTitle);
}

// The host refuses a call with an error: the window reports it by number,
// always in Basque.
class RefusingWindow : public platform::host::Window {
 public:
  explicit RefusingWindow(std::int32_t error) : error_(error) {}
  std::unique_ptr<platform::host::Range> Selection() const override {
    platform::host::raise_host_error(error_, "refused");
  }

 private:
  // Error number passed to raise_host_error.
  std::int32_t error_;
};

TEST_F(WindowTest, ErrorsOfTheHostAreReportedByNumber) {
  struct Case {
    std::int32_t error;
    const char* message;
  } cases[] = {
      {platform::host::kErrCommandNotAvailable, "Itxi ezazu mesedez Aurkitu edo Ordeztu elkarrizketa-koadroa."},
      {platform::host::kErrNoDocument, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko."},
      {platform::host::kErrObjectNotSet, "Ireki ezazu dokumentu bat bertako esaldia aztertzeko."},
      {platform::host::kErrOverflow, "Ustekabeko errorea gertatu da (6 zenbakia)."},
  };
  core::interface_language = 1;  // messages stay Basque
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    auto app = host_.application();
    // The lambda copies app and the case by value. Every member of the wrapper it returns forwards
    // to the real application except ActiveWindow, so only the window's Selection fails.
    ui::set_window_application([app, c] {
      // An application whose active window refuses to give its selection.
      struct App : platform::host::Application {
        std::shared_ptr<platform::host::Application> inner;
        std::int32_t error;
        std::shared_ptr<platform::host::Document> ActiveDocument() const override { return inner->ActiveDocument(); }
        std::shared_ptr<platform::host::Window> ActiveWindow() const override {
          return std::make_shared<RefusingWindow>(error);
        }
        std::unique_ptr<platform::host::Range> Selection() const override { return inner->Selection(); }
        std::shared_ptr<platform::host::CommandBars> CommandBars() override { return inner->CommandBars(); }
        void SetCustomizationContext(const std::shared_ptr<platform::host::Document>& d) override {
          inner->SetCustomizationContext(d);
        }
        std::shared_ptr<platform::host::Templates> Templates() override { return inner->Templates(); }
        std::shared_ptr<platform::host::AddIns> AddIns() override { return inner->AddIns(); }
        std::shared_ptr<platform::host::Languages> Languages() override { return inner->Languages(); }
        std::string Version() const override { return inner->Version(); }
        std::string StatusBar() const override { return inner->StatusBar(); }
        void SetStatusBar(std::string_view text) override { inner->SetStatusBar(text); }
        platform::host::EventSubscription Subscribe(platform::host::ApplicationEvents& sink) override {
          return inner->Subscribe(sink);
        }
      };
      auto refusing = std::make_shared<App>();
      refusing->inner = app;
      refusing->error = c.error;
      return std::shared_ptr<platform::host::Application>(refusing);
    });
    messages_.shown.clear();
    // Paint reads the selection through the refusing window, which must produce exactly one
    // message.
    window().Paint();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_THAT(messages_.shown[0].text, HasSubstr(c.message));
    EXPECT_EQ(messages_.shown[0].title, kTitle);
  }
}

// Creates a FakeHelpViewer only when the base set-up has not skipped the test, and destroys it
// before the base tear-down runs.
class HelpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!IsSkipped()) viewer_ = std::make_unique<FakeHelpViewer>();
  }
  void TearDown() override {
    viewer_.reset();
    WindowTest::TearDown();
  }
  // Arguments of the viewer's most recent start.
  std::vector<std::string> viewer_arguments() { return viewer_->arguments(); }
  std::unique_ptr<FakeHelpViewer> viewer_;
};

TEST_F(HelpTest, HelpStartsTheViewerWithThePathAsOneArgument) {
  window().Load();
  // The help path, under the viewer's folder, goes to the viewer as one argument. Its file name
  // follows each interface-language switch.
  window().Click("cmdLaguntza");
  EXPECT_THAT(viewer_arguments(), ElementsAre((viewer_->folder() / "TolmedaEuFr_eu.hlp").string()));
  window().Click("cmdHizkuntzaAldatu");
  window().Click("cmdLaguntza");
  EXPECT_THAT(viewer_arguments(), ElementsAre((viewer_->folder() / "TolmedaEuFr_fr.hlp").string()));
  window().Click("cmdHizkuntzaAldatu");
  window().Click("cmdLaguntza");
  EXPECT_THAT(viewer_arguments(), ElementsAre((viewer_->folder() / "TolmedaEuFr_eu.hlp").string()));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(HelpTest, AViewerThatCannotStartOrAMissingFileIsReportedAndTheWindowStays) {
  // The ini file in the viewer folder names a viewer that does not exist. The first click
  // therefore reports both the help file and that viewer path.
  std::ofstream(viewer_->folder() / "Quorvane.ini") << "[Help]\nViewer=" << (viewer_->folder() / "no such viewer").string() << "\n";
  window().Load();
  window().Click("cmdLaguntza");
  // With the help file removed, the second click reports the file, and the window stays loaded
  // after both failures.
  std::filesystem::remove(viewer_->folder() / "TolmedaEuFr_eu.hlp");
  window().Click("cmdLaguntza");
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_THAT(messages_.shown[0].text, HasSubstr("TolmedaEuFr_eu.hlp"));
  EXPECT_THAT(messages_.shown[0].text, HasSubstr("no such viewer"));
  EXPECT_THAT(messages_.shown[1].text, HasSubstr("TolmedaEuFr_eu.hlp"));
  EXPECT_TRUE(window().loaded());
}

TEST(AboutWindow, ContentFromTheSettings) {
  // The fifth label carries both the site and the address passed in, and the content has six
  // labels and three pictures.
  const auto content = ui::about_window_content("www.example.org", "help@example.org");
  EXPECT_EQ(content.title, kTitle);
  EXPECT_EQ(content.width, 567);
  EXPECT_EQ(content.height, 421);
  ASSERT_EQ(content.labels.size(), 6u);
  EXPECT_EQ(content.labels[0].name, "Label1");
  EXPECT_EQ(content.labels[0].text, ui::kAboutTitleLine);
  EXPECT_TRUE(content.labels[0].bold);
  EXPECT_EQ(content.labels[0].font_points, 9.75);
  const auto& label5 = content.labels[4];
  EXPECT_EQ(label5.name, "Label5");
  EXPECT_THAT(label5.text, HasSubstr("Ibarkel"));
  EXPECT_THAT(label5.text, HasSubstr("www.example.org"));
  EXPECT_THAT(label5.text, HasSubstr("help@example.org"));
  EXPECT_EQ(label5.left, 144);
  EXPECT_EQ(label5.top, 288);
  ASSERT_EQ(content.pictures.size(), 3u);
  EXPECT_EQ(content.pictures[2].width, 117);  // the funding logo, 117 by 38
  EXPECT_EQ(content.pictures[2].height, 38);
}

}  // namespace
}  // namespace quorvane::testing
