// The consultation window's logic without widgets: from the consulted word to
// the lemma, category and equivalents lists, as plain data.  The window is a
// thin layer that shows this state and forwards its controls' events here.
//
// Field names are the window's control names: cmbLema (lemmas), lblLemaKop
// (lemma count), cmbKategoria (categories), lblKategoriaKop (category count),
// lsbOrdainak (equivalents).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/core/consult.h"
#include "platform/ordered_map.h"

namespace quorvane::ui {

// The separator between two section bodies is this many "-"; between two sense
// blocks of one body the same after three spaces.
inline constexpr std::size_t kSeparatorDashes = 116;
// Width added to the widest line of the equivalents list for its horizontal
// extent, in pixels, and the spaces measured after each line.
inline constexpr int kExtentMargin = 50;
inline constexpr char kMeasuredTrailer[] = "       ";

inline constexpr char kNotFoundBasque[] = "Ez du itzulpena aurkitu";
inline constexpr char kNotFoundFrench[] = "N'a pas trouvé la traduction";
inline constexpr char kEngineMissingText[] = "Ez dago Tolmeda EU/FR Hiztegia kargatua!";
inline constexpr char kEngineMissingTitle[] = "Tolmeda";
inline constexpr char kNoCategory[] = "---";

// A drop-down list.
struct ChoiceList {
  std::vector<std::string> items;
  std::optional<std::size_t> chosen;
  bool enabled = true;

  // The text of the chosen entry, or the empty text.
  const std::string& text() const;
  void clear() {
    items.clear();
    chosen.reset();
  }
};

struct EquivalentsList {
  std::vector<std::string> lines;
  bool enabled = true;
  int horizontal_extent = 0;  // the horizontal scroll range, in pixels
};

// The typed-word tab: the word box, the direction option buttons and the
// translate button.
struct TypedWordBox {
  std::string txtHitza;
  bool optEusGaz = true;          // Basque to French chosen; else optGazEus
  bool cmdItzuli_enabled = false;  // nothing typed yet
  std::string focus;              // the control that last received the focus
};

struct ConsultationView {
  TypedWordBox typed_word;
  ChoiceList cmbLema;
  std::string lblLemaKop;
  ChoiceList cmbKategoria;
  std::string lblKategoriaKop;
  std::string category_tooltip;  // cmbKategoria's tooltip text
  EquivalentsList lsbOrdainak;
};

// What the consultation asks of the rest of the add-in.  Missing services get
// the defaults noted.
struct ConsultationServices {
  // One consultation of a word in a text language.  Default:
  // core::consult_word, the add-in's lemmatizers and engine, with a Basque
  // hyphenated compound that has no entry consulted as its parts.  The
  // document's words never hold a hyphen (the host divides "etxe-jabe" into
  // three words), so only a typed word or a selection can be such a compound.
  std::function<core::ConsultResult(const std::string& word, std::int32_t language)> consult;
  // The host's readable name of a language identifier.  Default: the number.
  std::function<std::string(std::int32_t language)> language_name;
  // The category name tables for the tooltip.  Default: the add-in's
  // Kategoriak instance.
  std::function<std::string(const std::string& category, bool basque)> category_name;
  // The width of a line of the equivalents list in the list's font, in
  // pixels.  Default: one per character.
  std::function<int(const std::string& text)> text_width;
};

// What the lists show for one lemma (display form): its categories in the
// order first met, each with the sections that have it, in the order met.
// Lemmas that decode alike share one entry.
struct LemmaEntry {
  // A section of the consultation: result().lemmas[lemma].sections[section].
  struct SectionRef {
    std::size_t lemma;
    std::size_t section;
  };
  struct Category {
    std::string text;  // the category text, "---" for a section without one
    std::vector<SectionRef> sections;
  };
  std::string display;
  std::string key;  // the lemma key that first brought it a record
  std::vector<Category> categories;
};

class Consultation {
 public:
  explicit Consultation(ConsultationServices services = {});

  // Consults `current_word` in core::text_language and fills the lists: the
  // lemmas that have a record, in lookup order, and the first lemma's
  // categories and lines (through choose_lemma).
  void ConsultWord(std::string current_word);

  // The typed-word lookup: the word without its end spaces, Basque to French
  // or French to Basque.
  void consult_typed_word(std::string_view typed, bool basque_to_french);

  // The typed-word tab's events.  Typing enables the translate button unless
  // the box is emptied, which leaves it as it was; choosing a direction
  // enables it; translating looks the box's word up in the chosen direction,
  // then disables it and moves the focus to cmdGarbitu.
  void type_word(const std::string& text);
  void choose_direction(bool basque_to_french);
  void translate_typed_word();
  // Empties the word box and the results; the focus goes to the word box.
  void ClearTypedWord();

  // Fills the category list for a lemma (display form) and chooses its first
  // category.
  void ShowLemmaCategories(const std::string& lemma);
  // Fills the equivalents list with the lines of a lemma and category text.
  void ShowEquivalents(const std::string& lemma, const std::string& category);
  // Empties and disables the three lists and both count captions.
  void ClearResults();
  void EzDuItzulpenaAurkitu();
  void EzDaHizkuntzaEgokia();
  // The tooltip of the category list: the full name of the chosen category.
  void SetCategoryToolTip();

  // Widens the equivalents list's horizontal extent to `testua` when it is
  // wider than `momentuko_X`; returns the new widest width.
  int ordainen_kutxaren_tamaina_aldatu(int momentuko_X, const std::string& testua);

  // Choosing an entry, by the user or the program: the lists' Click events.
  void choose_lemma(std::size_t index);
  void choose_category(std::size_t index);

  const ConsultationView& view() const { return view_; }
  // The last consultation, and its lemmas as the lists show them.
  const core::ConsultResult& result() const { return result_; }
  const std::vector<LemmaEntry>& lemma_entries() const { return entries_; }
  // The section map as the lists read it: key category text, "|", display
  // lemma; value the section bodies of that lemma and category, joined by
  // "<H>" where a new division begins and "<A>" otherwise.
  platform::OrderedMap section_map() const;

 private:
  // Steps of ConsultWord once the word is consulted.
  void fill_lemmas();
  void add_record(const core::ConsultedLemma& lemma);
  const LemmaEntry* entry(const std::string& display) const;
  const core::RecordSection& section(const LemmaEntry::SectionRef& ref) const;

  ConsultationServices services_;
  ConsultationView view_;
  core::ConsultResult result_;
  std::vector<LemmaEntry> entries_;
  std::string measured_;  // a line of the equivalents list as it is measured
};

}  // namespace quorvane::ui
