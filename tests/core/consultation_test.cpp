/*
 * Tests the Consultation controller by giving it a FakeDictionary's services in place of the
 * lemmatizer and the dictionary, then checking the view fields it fills: the lemma and category
 * lists and their count labels, the equivalents lines, enablement, tooltip and horizontal extent.
 * Each test sets `candidates`, a comma-separated "TAG/lemma" list, and `records` keyed by coded
 * lemma. It builds a Consultation from services(), drives it through ConsultWord or the typed-word
 * steps, and reads view(). The fixture fixes the global text and interface languages, which
 * Consultation reads. The last two tests use the default services against a scripted TestEngine.
 */
#include "addin/ui/consultation.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/core/Kategoriak.h"
#include "addin/core/globals.h"
#include "platform/message_box.h"
#include "tests/core/test_engine.h"

namespace quorvane::ui {
namespace {

using Texts = std::vector<std::string>;

// Line shown between two section bodies that were merged under one category, whether they were
// joined by <H> or <A>; 116 dashes with no indent.
const std::string kBodyDashes(116, '-');
// Line shown for each <KM> sense-block break inside a body; the same dashes indented three spaces.
const std::string kBlockDashes = "   " + std::string(116, '-');

// A section body with one unindented line and one sense block of items.
std::string body(const std::string& head, const Texts& items) {
  // The head becomes an unindented line, and each item closed by <K> becomes a line indented six
  // spaces, so body("B1", {"E"}) shows as "B1", "      E".
  std::string text = head + "<AEO><AMS><KM_EO1><KM_MS1>";
  for (const auto& item : items) text += item + "<K>";
  return text + "<LAT><KM_EO2><KM_MS2>";
}

// A dictionary in memory: lemma key to record, with the keys asked for.
struct FakeDictionary {
  std::map<std::string, std::string> records;
  std::string candidates;  // what the lemmatizer gives for any word
  // Every key handed to the lookup, in call order, including keys whose lookup throws; tests clear
  // it between cases because the fixture object outlives each Consultation.
  Texts asked;
  // Last word passed to consult, used to check trimming and apostrophe normalization of typed
  // words.
  std::string consulted_word;

  ConsultationServices services() {
    ConsultationServices s;
    // Runs the real core::consult_candidates over the parsed candidate list. Its lookup throws for
    // "boom", returns the engine-missing flag for "missing-engine", and otherwise returns the
    // stored record, or an empty one when the key has none.
    s.consult = [this](const std::string& word, std::int32_t language) {
      consulted_word = word;
      return core::consult_candidates(word, language, core::read_lemma_list(candidates),
                                      [this](const std::string& key, std::int32_t) {
                                        asked.push_back(key);
                                        if (key == "boom") throw std::runtime_error("lookup failure");
                                        if (key == "missing-engine") return core::LemmaLookup{"", true};
                                        const auto it = records.find(key);
                                        return core::LemmaLookup{it == records.end() ? "" : it->second, false};
                                      });
    };
    // Only 1033 gets a name; any other id is shown as its number, which the wrong-language cases
    // expect in the message.
    s.language_name = [](std::int32_t id) { return id == 1033 ? std::string("ingelesa") : std::to_string(id); };
    // Tags the category with the flag it received, so tooltip tests can see whether Consultation
    // asked for the Basque or the French name.
    s.category_name = [](const std::string& category, bool basque) {
      return category + (basque ? " (eu)" : " (fr)");
    };
    return s;
  }
};

class ConsultationTest : public ::testing::Test {
 protected:
  // Lookups only run when the text language is Basque or otherwise accepted;
  // WrongLanguageLooksNothingUp shows that 1033 and 2060 look nothing up.
  void SetUp() override {
    core::text_language = core::kBasqueLanguage;
    core::interface_language = core::kInterfaceBasque;
  }
  // Restores the globals so no later test inherits a language set here.
  void TearDown() override {
    core::text_language = 0;
    core::interface_language = core::kInterfaceBasque;
  }
  FakeDictionary dictionary;
  // Records message boxes instead of showing them, so tests can count and inspect them.
  platform::ScopedMessageRecorder messages;
};

TEST_F(ConsultationTest, ListsOnlyLemmasThatHaveARecord) {
  // Three candidates but only "b" has a record, so the list holds "b" alone, the count reads
  // "(1)", and "b" and its only category are selected.
  dictionary.candidates = "IZE/a,ADJ/b,EDL/word";
  dictionary.records["b"] = "adj.<KAT>" + body("B1", {"E"});
  Consultation c(dictionary.services());
  c.ConsultWord("word");
  EXPECT_EQ(c.view().cmbLema.items, Texts{"b"});
  EXPECT_EQ(c.view().lblLemaKop, "(1)");
  EXPECT_EQ(c.view().cmbLema.text(), "b");
  EXPECT_EQ(c.view().cmbKategoria.items, Texts{"adj."});
  EXPECT_EQ(c.view().lblKategoriaKop, "(1)");
  EXPECT_EQ(c.view().lsbOrdainak.lines, (Texts{"B1", "      E"}));
  EXPECT_TRUE(c.view().lsbOrdainak.enabled);
  EXPECT_EQ(c.view().category_tooltip, "adj. (eu)");
}

TEST_F(ConsultationTest, CandidatesAreDistinctLongestFirstEachLemmaOnce) {
  struct Case {
    const char* name;
    std::string candidates;
    Texts asked;
  } cases[] = {
      {"same lemma, two tags: looked up once", "IZE/etxe,ADJ/etxe,EDL/etxe", {"etxe"}},
      {"the 10-character item's lemma first", "IZE/abcd,ADJ/abcdef", {"abcdef", "abcd"}},
      {"equal lengths keep their order", "IZE/ab,ADJ/cd,EDL/ab", {"ab", "cd"}},
      {"duplicate items kept once", "EDL/x,EDL/x", {"x"}},
      {"items without \"/\" are left out", "junk,EDL/x,", {"x"}},
      {"the lemma ends at a second \"/\"", "IZE/etxe/extra", {"etxe"}},
      {"nothing to look up", "junk", {}},
  };
  // A fresh Consultation per case, with `asked` cleared, so each case sees only its own lookups.
  // For example "IZE/abcd,ADJ/abcdef" asks "abcdef" first because its item is the longer one, 10
  // characters against 8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dictionary.candidates = c.candidates;
    dictionary.asked.clear();
    Consultation consultation(dictionary.services());
    consultation.ConsultWord("w");
    EXPECT_EQ(dictionary.asked, c.asked);
  }
}

TEST_F(ConsultationTest, LemmasAreLookedUpCodedAndListedDecoded) {
  // Keys are letter-coded ("9" before a capital, "8" for ñ). Lookups use the coded key, while the
  // list and the section-map key "iz.|kañoi" use the decoded lemma.
  dictionary.candidates = "IZB/9donostia,IZE/ka8oi";
  dictionary.records["9donostia"] = "iz.<KAT>" + body("D", {});
  dictionary.records["ka8oi"] = "iz.<KAT>" + body("K", {});
  Consultation c(dictionary.services());
  c.ConsultWord("x");
  EXPECT_EQ(dictionary.asked, (Texts{"9donostia", "ka8oi"}));
  EXPECT_EQ(c.view().cmbLema.items, (Texts{"Donostia", "kañoi"}));
  EXPECT_EQ(c.view().lblLemaKop, "(2)");
  EXPECT_TRUE(c.section_map().contains("iz.|kañoi"));
}

TEST_F(ConsultationTest, SectionsMergeByCategoryWithDivisionAndSectionJoins) {
  const std::string b1 = body("one", {"E1"}), b2 = body("two", {"E2"}), b3 = body("three", {"E3"}),
                    b4 = body("four", {"E4"});
  dictionary.candidates = "EDL/l";
  // A record is "category<KAT>body" sections joined by <A> or <H>. Sections sharing a category
  // merge and keep their joining marker, so L becomes b1<H>b3<A>b4 while M keeps b2 alone; both
  // markers display as kBodyDashes.
  dictionary.records["l"] = "L<KAT>" + b1 + "<A>M<KAT>" + b2 + "<H>L<KAT>" + b3 + "<A>L<KAT>" + b4;
  Consultation c(dictionary.services());
  c.ConsultWord("l");
  EXPECT_EQ(c.section_map().item("L|l"), b1 + "<H>" + b3 + "<A>" + b4);
  EXPECT_EQ(c.section_map().item("M|l"), b2);
  EXPECT_EQ(c.view().cmbKategoria.items, (Texts{"L", "M"}));
  EXPECT_EQ(c.view().lblKategoriaKop, "(2)");
  EXPECT_EQ(c.view().cmbKategoria.text(), "L") << "the first category is chosen";
  EXPECT_EQ(c.view().lsbOrdainak.lines,
            (Texts{"one", "      E1", kBodyDashes, "three", "      E3", kBodyDashes, "four", "      E4"}));
  // Selecting the second category re-renders the list from that section and refreshes the tooltip.
  c.choose_category(1);
  EXPECT_EQ(c.view().lsbOrdainak.lines, (Texts{"two", "      E2"}));
  EXPECT_EQ(c.view().category_tooltip, "M (eu)");
}

TEST_F(ConsultationTest, SenseBlocksAreSeparatedWithinABody) {
  dictionary.candidates = "EDL/l";
  // Three sense blocks split by <KM>, the middle one empty; "<AEO><AMS>a" gives the three-space
  // line "   a".
  dictionary.records["l"] =
      "iz.<KAT>H<AEO><AMS>a<KM_EO1><KM_MS1>E1<K><LAT><KM_EO2><KM_MS2><KM><KM_EO1><KM_MS1><LAT><KM_EO2><KM_MS2>"
      "<KM><KM_EO1><KM_MS1>E3<K><LAT><KM_EO2><KM_MS2>";
  Consultation c(dictionary.services());
  c.ConsultWord("l");
  EXPECT_EQ(c.view().lsbOrdainak.lines,
            (Texts{"H", "   a", "      E1", kBlockDashes, kBlockDashes, "      E3"}))
      << "an empty sense block still has a separator on each side";
}

TEST_F(ConsultationTest, SectionWithoutCategoryShowsUnderDashes) {
  dictionary.candidates = "EDL/l";
  // The second section has an empty category. It is listed as "---" and its body is still
  // reachable.
  dictionary.records["l"] = "iz.<KAT>" + body("named", {}) + "<A><KAT>" + body("unnamed", {});
  Consultation c(dictionary.services());
  c.ConsultWord("l");
  EXPECT_EQ(c.view().cmbKategoria.items, (Texts{"iz.", "---"}));
  c.choose_category(1);
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"unnamed"});
  // An empty category text passed directly is read as "---" and finds the same section.
  c.ShowEquivalents("l", "");
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"unnamed"}) << "an empty category text reads as \"---\"";
}

// The section-map key joins category and lemma with "|"; a "|" inside either
// must not hide the lemma's categories or give them to another lemma.
TEST_F(ConsultationTest, BarInLemmaOrCategoryKeepsCategoriesWithTheirLemma) {
  struct Case {
    const char* name;
    std::string candidates;
    std::map<std::string, std::string> records;
    Texts lemmas;
    Texts categories;  // of the first lemma
    Texts lines;
  } cases[] = {
      {"lemma with a bar", "EDL/a|b", {{"a|b", "iz.<KAT>" + body("x", {})}}, {"a|b"}, {"iz."}, {"x"}},
      {"category with a bar", "EDL/l", {{"l", "iz.|adj.<KAT>" + body("x", {}) + "<A>adb.<KAT>" + body("y", {})}},
       {"l"}, {"iz.|adj.", "adb."}, {"x"}},
      {"one lemma's tail is another lemma", "IZE/x|b,EDL/b",
       {{"x|b", "iz.<KAT>" + body("long", {})}, {"b", "adj.<KAT>" + body("short", {})}},
       {"x|b", "b"}, {"iz."}, {"long"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dictionary.candidates = c.candidates;
    dictionary.records = c.records;
    Consultation consultation(dictionary.services());
    consultation.ConsultWord("w");
    const auto& view = consultation.view();
    EXPECT_EQ(view.cmbLema.items, c.lemmas);
    EXPECT_EQ(view.cmbKategoria.items, c.categories);
    EXPECT_EQ(view.lblKategoriaKop, "(" + std::to_string(c.categories.size()) + ")");
    EXPECT_EQ(view.lsbOrdainak.lines, c.lines);
    // Only the third case has a second lemma. "x|b" ends in "|b", yet choosing "b" must list only
    // b's own category.
    if (c.lemmas.size() > 1) {
      consultation.choose_lemma(1);
      EXPECT_EQ(view.cmbKategoria.items, Texts{"adj."}) << "the second lemma has only its own category";
    }
  }
}

TEST_F(ConsultationTest, NothingFoundShowsTheNotFoundLineInTheInterfaceLanguage) {
  struct Case {
    std::int16_t interface;
    const char* line;
  } cases[] = {{core::kInterfaceBasque, "Ez du itzulpena aurkitu"}, {core::kInterfaceFrench, "N'a pas trouvé la traduction"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The interface language is set before the Consultation is built and consulted, and picks
    // which not-found line appears.
    core::interface_language = c.interface;
    dictionary.candidates = "EDL/none";
    Consultation consultation(dictionary.services());
    consultation.ConsultWord("none");
    const auto& view = consultation.view();
    EXPECT_EQ(view.lsbOrdainak.lines, Texts{c.line});
    EXPECT_FALSE(view.lsbOrdainak.enabled);
    EXPECT_FALSE(view.cmbLema.enabled);
    EXPECT_FALSE(view.cmbKategoria.enabled);
    EXPECT_TRUE(view.cmbLema.items.empty());
    EXPECT_EQ(view.lblLemaKop, "");
    EXPECT_EQ(view.lsbOrdainak.horizontal_extent, 0);
  }
}

TEST_F(ConsultationTest, WrongLanguageLooksNothingUp) {
  struct Case {
    std::int32_t language;
    std::int16_t interface;
    const char* line;
  } cases[] = {
      {1033, core::kInterfaceBasque, "ingelesa da uneko hizkuntza"},
      {1033, core::kInterfaceFrench, "La langue en cours est ingelesa"},
      {2060, core::kInterfaceBasque, "2060 da uneko hizkuntza"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Any text language other than the accepted ones stops the lookup entirely and shows a line
    // naming that language through language_name.
    core::text_language = c.language;
    core::interface_language = c.interface;
    dictionary.candidates = "EDL/etxe";
    dictionary.records["etxe"] = "iz.<KAT>" + body("x", {});
    // Cleared per case, since the check below needs zero lookups for this case alone.
    dictionary.asked.clear();
    Consultation consultation(dictionary.services());
    consultation.ConsultWord("etxe");
    EXPECT_TRUE(dictionary.asked.empty());
    EXPECT_EQ(consultation.view().lsbOrdainak.lines, Texts{c.line});
    EXPECT_FALSE(consultation.view().lsbOrdainak.enabled);
  }
}

TEST_F(ConsultationTest, MissingEngineIsReportedAndLaterLemmasStillCount) {
  // The first candidate reports a missing engine, which should produce exactly one exclamation
  // message box. The second is still looked up and listed.
  dictionary.candidates = "IZE/missing-engine,EDL/ok";
  dictionary.records["ok"] = "iz.<KAT>" + body("found", {});
  Consultation c(dictionary.services());
  c.ConsultWord("w");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Ez dago Tolmeda EU/FR Hiztegia kargatua!");
  EXPECT_EQ(messages.shown[0].title, "Tolmeda");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::kExclamation);
  EXPECT_EQ(c.view().cmbLema.items, Texts{"ok"});
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"found"});
}

TEST_F(ConsultationTest, FailingLookupCountsAsNoRecord) {
  // The lookup for "boom" throws. Consultation treats that lemma as having no record, shows no
  // message and goes on to "ok".
  dictionary.candidates = "IZE/boom,EDL/ok";
  dictionary.records["ok"] = "iz.<KAT>" + body("found", {});
  Consultation c(dictionary.services());
  c.ConsultWord("w");
  EXPECT_EQ(c.view().cmbLema.items, Texts{"ok"});
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConsultationTest, TypedWordIsTrimmedNormalizedAndSetsTheDirection) {
  dictionary.candidates = "EDL/x";
  Consultation c(dictionary.services());
  // Leading and trailing spaces are trimmed, U+2019 becomes an ASCII apostrophe, and false selects
  // French as the text language; true selects Basque again.
  c.consult_typed_word("  aujourd\u2019hui ", false);
  EXPECT_EQ(core::text_language, core::kFrenchLanguage);
  EXPECT_EQ(dictionary.consulted_word, "aujourd'hui");
  c.consult_typed_word("etxe", true);
  EXPECT_EQ(core::text_language, core::kBasqueLanguage);
}

TEST_F(ConsultationTest, TranslateButtonIsEnabledByTypingOrADirectionAndDisabledByUse) {
  using Step = void (*)(Consultation&);
  // Captureless lambdas converted to function pointers, so each case can list a sequence of user
  // actions.
  const Step type = [](Consultation& c) { c.type_word("etxe"); };
  const Step empty = [](Consultation& c) { c.type_word(""); };
  const Step french = [](Consultation& c) { c.choose_direction(false); };
  const Step translate = [](Consultation& c) { c.translate_typed_word(); };
  const Step clear = [](Consultation& c) { c.ClearTypedWord(); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool enabled;
  } cases[] = {
      {"nothing typed yet", {}, false},
      {"typing enables", {type}, true},
      {"emptying the box leaves it enabled", {type, empty}, true},
      {"emptying the box leaves it disabled", {type, translate, empty}, false},
      {"choosing a direction enables", {french}, true},
      {"translating disables", {type, french, translate}, false},
      {"clearing disables", {type, clear}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dictionary.candidates = "EDL/x";
    Consultation consultation(dictionary.services());
    for (const Step step : c.steps) step(consultation);
    // Typing a non-empty word or choosing a direction enables the button, and translating or
    // clearing disables it. Typing an empty word leaves the flag as it was, which is why the two
    // "emptying" cases differ.
    EXPECT_EQ(consultation.view().typed_word.cmdItzuli_enabled, c.enabled);
  }
}

TEST_F(ConsultationTest, TranslatingTheTypedWordUsesTheChosenDirectionAndClearingEmptiesAll) {
  dictionary.candidates = "EDL/l";
  dictionary.records["l"] = "nm.<KAT>" + body("x", {"E"});
  Consultation c(dictionary.services());
  // type_word stores the raw text with its spaces; translate_typed_word trims it ("l") and applies
  // the chosen direction.
  c.type_word("  l ");
  c.choose_direction(false);
  c.translate_typed_word();
  EXPECT_EQ(core::text_language, core::kFrenchLanguage);
  EXPECT_EQ(dictionary.consulted_word, "l");
  EXPECT_EQ(c.view().lsbOrdainak.lines, (Texts{"x", "      E"}));
  EXPECT_EQ(c.view().typed_word.focus, "cmdGarbitu");
  // Clearing empties the box, both lists, the equivalents and the counts, disables all three lists
  // and returns focus to the text box.
  c.ClearTypedWord();
  const auto& view = c.view();
  EXPECT_EQ(view.typed_word.txtHitza, "");
  EXPECT_EQ(view.typed_word.focus, "txtHitza");
  EXPECT_TRUE(view.cmbLema.items.empty());
  EXPECT_TRUE(view.cmbKategoria.items.empty());
  EXPECT_TRUE(view.lsbOrdainak.lines.empty());
  EXPECT_EQ(view.lblLemaKop, "");
  EXPECT_EQ(view.lblKategoriaKop, "");
  EXPECT_FALSE(view.cmbLema.enabled || view.cmbKategoria.enabled || view.lsbOrdainak.enabled);
  // A direction chosen after clearing still governs the next translation.
  c.choose_direction(true);
  c.type_word("l");
  c.translate_typed_word();
  EXPECT_EQ(core::text_language, core::kBasqueLanguage);
}

TEST_F(ConsultationTest, TooltipFollowsTheTextLanguage) {
  dictionary.candidates = "EDL/l";
  dictionary.records["l"] = "adj.<KAT>" + body("x", {});
  Consultation c(dictionary.services());
  // The French direction makes Consultation ask category_name for the non-Basque name.
  c.consult_typed_word("l", false);
  EXPECT_EQ(c.view().category_tooltip, "adj. (fr)");
}

TEST_F(ConsultationTest, ExtentFollowsTheWidestContentLineOnly) {
  dictionary.candidates = "EDL/l";
  // Two bodies: the body separator and the sense-block separator are far
  // wider than any content line, and must not count.
  dictionary.records["l"] = "iz.<KAT>aa<AEO><AMS><KM_EO1><KM_MS1><LAT><KM_EO2><KM_MS2><KM><KM_EO1><KM_MS1>b<K><LAT>"
                            "<KM_EO2><KM_MS2><A>iz.<KAT>" + body("cccc", {});
  // Width is the byte count, and each measured string is recorded, to show which lines are
  // measured.
  ConsultationServices services = dictionary.services();
  Texts measured;
  services.text_width = [&](const std::string& text) {
    measured.push_back(text);
    return static_cast<int>(text.size());
  };
  Consultation c(services);
  c.ConsultWord("l");
  EXPECT_EQ(c.view().lsbOrdainak.lines, (Texts{"aa", kBlockDashes, "      b", kBodyDashes, "cccc"}));
  // Only content lines are measured, each with seven spaces appended; neither separator is
  // measured.
  EXPECT_EQ(measured, (Texts{"aa       ", "      b       ", "cccc       "}));
  // "      b" plus seven spaces is 14 wide, and 50 is added as the margin.
  EXPECT_EQ(c.view().lsbOrdainak.horizontal_extent, 14 + 50) << "the widest line, \"      b\" and seven spaces";
  c.ClearResults();
  EXPECT_EQ(c.view().lsbOrdainak.horizontal_extent, 0);
}

TEST_F(ConsultationTest, WidensOnlyForAWiderLine) {
  ConsultationServices services = dictionary.services();
  services.text_width = [](const std::string& text) { return static_cast<int>(text.size()); };
  Consultation c(services);
  // Measures the line as given ("abc" is 3) and returns the larger of it and the width passed in;
  // the extent becomes that width plus 50.
  EXPECT_EQ(c.ordainen_kutxaren_tamaina_aldatu(0, "abc"), 3);
  EXPECT_EQ(c.view().lsbOrdainak.horizontal_extent, 53);
  EXPECT_EQ(c.ordainen_kutxaren_tamaina_aldatu(10, "abc"), 10);
  EXPECT_EQ(c.view().lsbOrdainak.horizontal_extent, 53) << "a narrower line leaves the extent";
}

TEST_F(ConsultationTest, LemmaWithoutCategoriesDisablesTheCategoryList) {
  dictionary.candidates = "EDL/l";
  dictionary.records["l"] = "iz.<KAT>" + body("x", {});
  Consultation c(dictionary.services());
  c.ConsultWord("l");
  // A lemma with no sections leaves the category list empty, "(0)", disabled, and clears the
  // equivalents.
  c.ShowLemmaCategories("other");
  EXPECT_TRUE(c.view().cmbKategoria.items.empty());
  EXPECT_EQ(c.view().lblKategoriaKop, "(0)");
  EXPECT_FALSE(c.view().cmbKategoria.enabled);
  EXPECT_TRUE(c.view().lsbOrdainak.lines.empty());
  c.ShowLemmaCategories("");
  EXPECT_EQ(c.view().lblKategoriaKop, "(0)") << "an empty lemma changes nothing";
}

TEST_F(ConsultationTest, EmptyLemmaShowsNotFound) {
  Consultation c(dictionary.services());
  // An empty lemma shows the not-found line in the current interface language and leaves the lemma
  // count blank.
  c.ShowEquivalents("", "iz.");
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"Ez du itzulpena aurkitu"});
  EXPECT_EQ(c.view().lblLemaKop, "");
}

// The default services: the add-in's own consultation (no lemmatizer library
// here, so every word variant is looked up in itself, longest first), the real
// engine binding (scripted test engine) and the add-in's category tables.
TEST_F(ConsultationTest, DefaultServicesUseTheEngineAndTheCategoryTables) {
  // The engine is scripted with one answer, for the coded key "9donostia".
  tolmeda::testing::TestEngine engine("9donostia\t1\t1\tDonostia\tiz.<KAT>hiria<AEO><AMS>\\0\n");
  // The category tables must be loaded for "iz." to read as "izena" in the tooltip.
  core::kategoriak_instance().Kargatu();
  Consultation c;
  c.consult_typed_word("Donostia", true);
  core::kategoriak_instance().deskargatu();
  EXPECT_EQ(c.view().cmbLema.items, Texts{"Donostia"});
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"hiria"});
  EXPECT_EQ(c.view().category_tooltip, "izena");
  // "hiria" is 5 wide, plus seven padding spaces, plus the 50 margin.
  EXPECT_EQ(c.view().lsbOrdainak.horizontal_extent, 5 + 7 + 50);
  // Every variant is asked for in direction 1, in this order, with the coded form asked before the
  // plain one.
  EXPECT_EQ(engine.calls(), (Texts{"itzulpena_lortu donostia 3a l'|1", "itzulpena_lortu donostia s'|1",
                                   "itzulpena_lortu donostia d'|1", "itzulpena_lortu donostia 3a|1",
                                   "itzulpena_lortu 9donostia|1", "itzulpena_lortu donostia|1"}));
}

// A typed Basque compound without an entry lists its parts' lemmas, in order.
TEST_F(ConsultationTest, ATypedCompoundWithoutAnEntryListsItsParts) {
  // Both parts have entries but the whole compound has none, so the parts' lemmas are listed in
  // the order they appear and the first is shown.
  tolmeda::testing::TestEngine engine("jabe\t1\t1\tjabe\tiz.<KAT>propri\xe9taire<AEO><AMS>\\0\n"
                                      "etxe\t1\t1\tetxe\tiz.<KAT>maison<AEO><AMS>\\0\n");
  Consultation c;
  c.consult_typed_word("etxe-jabe", true);
  EXPECT_EQ(c.view().cmbLema.items, (Texts{"etxe", "jabe"}));
  EXPECT_EQ(c.view().lblLemaKop, "(2)");
  EXPECT_EQ(c.view().lsbOrdainak.lines, Texts{"maison"});
}

}  // namespace
}  // namespace quorvane::ui
