/*
 * Drives the consultation window. It reads the host's selection, walks the active document word by
 * word and sentence by sentence, marks the current word in the context box and hands that word to
 * Consultation; render copies Consultation's list state into ConsultationWindowState for the
 * toolkit's view. Load must run first: it builds the Consultation, resets the ranges, marks and
 * pick state, and creates the view, and most event handlers return while unloaded. Failures of
 * host calls go through guarded, which reports them by routine, while navigation steps swallow
 * them through skip_failure. Interface texts switch between Basque and French tables, and the
 * direction line follows the language of the consulted text.
 */
#include "addin/ui/frmInformazioGehiago.h"

#include <algorithm>
#include <array>
#include <utility>

#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/core/settings.h"
#include "addin/ui/help.h"
#include "addin/ui/window_toolkit.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace quorvane::ui {

namespace ph = platform::host;

namespace {

// The number a failure that is not one of the add-in's run-time errors is
// reported with: "Internal error".
constexpr std::int32_t kErrInternal = 51;

// Every text that InterfazekoHizkuntzaEzarri sets: control, Basque, French.
struct Text {
  // The control's name as the state maps key it, then its text in each interface language.
  const char* control;
  const char* basque;
  const char* french;
};

// Load installs the Basque column and InterfazekoHizkuntzaEzarri chooses a column by language;
// captions and tooltips go into separate maps of the state.
constexpr std::array kCaptions = {
    Text{"lblKategoria", "&Kategoria:", "&Catégorie:"},
    Text{"lblOrdainak", "&Ordainak:", "É&quivalents:"},
    Text{"cmdAdos", "&Ados", "&Accepter"},
    Text{"cmdLaguntza", "Lag&untza", "Ai&de"},
    Text{"cmdHizkuntzaAldatu", "Hizkuntza al&datu", "&Changer la langue"},
    Text{"lblHitza", "&Hitza:", "&Mot:"},
    Text{"lblLema", "&Lema:", "&Lemme:"},
    Text{"cmdItzuli", "It&zuli", "Tra&duire"},
    Text{"cmdGarbitu", "&Garbitu", "E&ffacer"},
    Text{"lblgoiezk", "euskara", "basque"},
    Text{"lblgoiesk", "frantsesa", "français"},
    Text{"lblbeheezk", "frantsesa", "français"},
    Text{"lblbeheesk", "euskara", "basque"},
};
constexpr std::array kTooltips = {
    Text{"cmdAurrekoEsaldira", "Aurreko esaldira", "Retour à la phrase précédente"},
    Text{"cmdAurrekoHitzera", "Aurreko hitzera", "Retour au mot précédent"},
    Text{"cmdHurrengoHitzera", "Hurrengo hitzera", "Aller au mot suivant"},
    Text{"cmdHurrengoEsaldira", "Hurrengo esaldira", "Aller à la phrase suivante"},
};
// Both tabs share one control name and are indexed by tab number: 0 is the sentence tab, which
// rereads the selection, and 1 is the typed-word tab.
constexpr Text kTabCaptions[2] = {
    Text{"karpetak", "E&saldia aztertu", "Analyser la phra&se"},
    Text{"karpetak", "Ko&ntsultatu", "Co&nsulter"},
};

// The language names on the direction line in each interface language. InterfazekoHizkuntzaEzarri
// compares the left label against them to learn which direction is shown, so within one language
// they must differ.
constexpr char kBasqueWordBasque[] = "euskara";
constexpr char kFrenchWordBasque[] = "frantsesa";
constexpr char kBasqueWordFrench[] = "basque";
constexpr char kFrenchWordFrench[] = "français";

// The failure's number, as the window's error handling reads it.
std::int32_t error_number(const std::exception_ptr& failure) {
  // Rethrowing is how the exception's type is inspected: the add-in's run-time errors keep their
  // own number, and anything else becomes kErrInternal.
  try {
    std::rethrow_exception(failure);
  } catch (const platform::RuntimeError& e) {
    return e.number();
  } catch (...) {
    return kErrInternal;
  }
}

std::string trim_trailing_spaces(std::string_view text) { return std::string(platform::trim_right_spaces(text)); }

// The word's length as the host counts characters; it is used as the marked length in the context
// box.
std::int32_t character_count(const ph::Range& range) { return ph::object(range.Characters()).Count(); }

}  // namespace

// The number is written in decimal inside the message, which ends with the support address the
// caller passes.
std::string unexpected_error_message(std::int32_t number, const std::string& support_email) {
  return "Ustekabeko errorea gertatu da (" + std::to_string(number) + " zenbakia).\n" +
         "Mesedez, jar zaitez harremanetan Ibarkel enpresarekin\n(" + support_email + ").";
}

// A text is a word when it has two or more code points, or is a single ASCII letter. So "a" is a
// word, while "1", "," and "é" alone are not, and the empty text never is.
bool IsWord(std::string_view text) {
  const std::size_t length = platform::utf8_length(text);
  if (length > 1) return true;
  if (length == 0) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

frmInformazioGehiago::frmInformazioGehiago(ApplicationSource application)
    : application_(std::move(application)) {}

// The view belongs to the toolkit, which may be gone by now: it is not
// touched here.
frmInformazioGehiago::~frmInformazioGehiago() = default;

// Asks the source for the application anew on each call; without a source the result is null.
std::shared_ptr<ph::Application> frmInformazioGehiago::app() const {
  return application_ ? application_() : nullptr;
}

// A second Load does nothing, so Unload must run before the Consultation and the state are built
// afresh.
void frmInformazioGehiago::Load() {
  if (loaded_) return;
  ConsultationServices services;
  services.lemmatize_variants = [](const std::string& word) { return core::lemmatize_variants(word); };
  // Uses the view's measure when there is one, otherwise one unit per code point.
  services.text_width = [this](const std::string& text) {
    return view_ ? view_->text_width(text) : static_cast<int>(platform::utf8_length(text));
  };
  // Any failure in the host's language collection falls back to the number, so a language lookup
  // never stops a consultation.
  services.language_name = [this](std::int32_t language) {
    try {
      return ph::object(ph::object(app()).Languages()).Item(language)->NameLocal();
    } catch (...) {
      return std::to_string(language);
    }
  };
  consultation_ = std::make_unique<Consultation>(std::move(services));
  // The whole state is reset and refilled from the Basque column, so a reloaded window shows
  // Basque texts until InterfazekoHizkuntzaEzarri runs.
  state_ = ConsultationWindowState{};
  state_.title = kWindowTitle;
  for (int tab = 0; tab < 2; ++tab) state_.tab_captions[tab] = kTabCaptions[tab].basque;
  for (const auto& t : kCaptions) state_.captions[t.control] = t.basque;
  for (const auto& t : kTooltips) state_.tooltips[t.control] = t.basque;
  state_.direction = {kBasqueWordBasque, kFrenchWordBasque, kBasqueToFrenchColour, kPictureArrowBasqueToFrench};
  help_file_.clear();
  equivalents_message_.reset();
  equivalents_selected_ = -1;
  word_range_.reset();
  sentence_range_.reset();
  current_word_.clear();
  box_marks_.clear();
  moving_forward_ = false;
  pick_armed_ = false;
  pick_changes_ = 0;
  loaded_ = true;
  // The view is created only after loaded_ is set, because render returns at once while the window
  // is unloaded.
  if (WindowToolkit* toolkit = window_toolkit()) view_ = toolkit->create_consultation_view(*this);
  render();
}

void frmInformazioGehiago::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  // view_ is cleared before unload runs; the ranges and the Consultation are dropped, and the next
  // Load rebuilds them.
  if (ConsultationWindowView* view = std::exchange(view_, nullptr)) view->unload();
  word_range_.reset();
  sentence_range_.reset();
  consultation_.reset();
}

// Loads the window when needed, so a range can be handed in before the window is shown.
void frmInformazioGehiago::set_word_range(std::unique_ptr<ph::Range> range) {
  Load();
  word_range_ = std::move(range);
}

void frmInformazioGehiago::Show() {
  Load();
  if (view_) view_->show_window();
  // Paint reruns FormularioaErakutsi with the stored display option, which rereads the selection
  // when that option is the sentence tab.
  Paint();
}

// Runs body and turns any exception into a message chosen by routine; the result tells whether
// body finished.
template <typename Body>
bool frmInformazioGehiago::guarded(Routine routine, Body&& body) {
  try {
    body();
    return true;
  } catch (...) {
    report(routine, error_number(std::current_exception()));
    return false;
  }
}

void frmInformazioGehiago::report(Routine routine, std::int32_t number) {
  // The order of the checks matters. An unavailable command is reported the same way in every
  // routine, while the no-document and object-not-set numbers get their own message only when
  // reading the selection; elsewhere they get the unexpected-error text.
  if (number == ph::kErrCommandNotAvailable) {
    platform::show_message(kCloseSearchDialog, kWindowTitle);
  } else if (routine == Routine::kReadSelection &&
             (number == ph::kErrNoDocument || number == ph::kErrObjectNotSet)) {
    platform::show_message(kOpenADocument, kWindowTitle);
  } else {
    Erakutsi_errore_mezua(number);
  }
}

void frmInformazioGehiago::Erakutsi_errore_mezua(std::int32_t number) {
  platform::show_message(unexpected_error_message(number, core::addin_support_email()), kWindowTitle);
}

// Aukera is the tab to show and is stored both globally and in the state; tab 0 rereads the
// selection. render runs even when the guarded part fails.
void frmInformazioGehiago::FormularioaErakutsi(std::int16_t& Aukera) {
  Load();
  guarded(Routine::kGeneral, [&] {
    core::display_option = Aukera;
    state_.tab = Aukera;
    if (Aukera == 0) ReadSelectionSentence();
  });
  render();
}

// Takes the first sentence and first word of the host selection and selects that word in the
// document. The word test here sees the range's untrimmed text; when it fails, the lists are
// emptied instead of walking on to another word.
void frmInformazioGehiago::ReadSelectionSentence() {
  guarded(Routine::kReadSelection, [&] {
    auto selection = ph::object(ph::object(app()).ActiveWindow()).Selection();
    sentence_range_ = ph::object(ph::object(selection).Sentences()).Item(1);
    word_range_ = ph::object(selection->Words()).Item(1);
    word_range_->Select();
    ClearHighlight();
    // set_context_text replaces the box text and resets every mark for the new sentence.
    set_context_text(sentence_range_->Text());
    if (IsWord(word_range_->Text())) {
      show_or_skip();
    } else {
      change_lists([&] { consultation_->ClearResults(); });
    }
  });
}

void frmInformazioGehiago::ClearHighlight() {
  if (!word_range_ || !sentence_range_) return;
  guarded(Routine::kGeneral, [&] {
    // The offset is a full position: a word far into a long sentence is
    // unmarked like any other.
    const std::int32_t offset = std::max(word_range_->Start() - sentence_range_->Start(), 0);
    const std::int32_t length = character_count(*word_range_);
    // The box selection moves to the word and then back to nothing; while a pick is armed, each of
    // these moves counts towards it.
    select_in_box(offset, length);
    set_marked(offset, length, false);
    select_in_box(0, 0);
  });
}

// Returns kSkip, leaving the box untouched, when the trimmed text is not a word, unless the word
// ends one position before the start of the sentence's last word or starts at document position 0.
// Returns kFailed when a host call throws, after guarded has reported it.
frmInformazioGehiago::Shown frmInformazioGehiago::ShowCurrentWord() {
  Shown result = Shown::kFailed;
  guarded(Routine::kGeneral, [&] {
    ph::Range& word = ph::object(word_range_);
    ph::Range& sentence = ph::object(sentence_range_);
    current_word_ = trim_trailing_spaces(word.Text());
    // The text language is global state, read afterwards by ConsultWord and set_direction_line.
    core::text_language = word.LanguageID();
    const bool shown = IsWord(current_word_) || word.End() == ph::object(sentence.Words()).Last()->Start() - 1 ||
                       word.Start() == 0;
    if (!shown) {
      result = Shown::kSkip;
      return;
    }
    const std::int32_t offset = std::max(word.Start() - sentence.Start(), 0);
    const std::int32_t length = character_count(word);
    select_in_box(offset, length);
    set_marked(offset, length, true);
    select_in_box(0, 0);
    // Lowercases the text only for the lookup; the marked span keeps the range's own character
    // count.
    current_word_ = platform::to_lower(trim_trailing_spaces(word.Text()));
    ConsultWord();
    result = Shown::kShown;
  });
  return result;
}

void frmInformazioGehiago::show_or_skip() {
  // Each skip moves one word in the travel direction, and a walk that turns
  // at an end of the document stops at its first token; the bound only
  // guards against a host whose ranges do not move.
  std::int64_t budget = 4;
  try {
    // The bound grows with the document: two steps per content position on top of four. For
    // example, a content end of 100 gives 204. When the length cannot be read, the four remain.
    budget += 2 * static_cast<std::int64_t>(ph::object(ph::object(app()).ActiveDocument()).Content()->End());
  } catch (...) {
  }
  // A step follows only a skip, so a shown or failed word ends the walk. With a budget of 4 the
  // test passes at 4, 3, 2 and 1, allowing four steps.
  while (ShowCurrentWord() == Shown::kSkip && budget-- > 0) {
    if (moving_forward_) {
      step_next_word();
    } else {
      step_previous_word();
    }
  }
}

// The navigation routines go on past a failing step; without a current word
// or sentence they do nothing.
template <typename Step>
static void skip_failure(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

void frmInformazioGehiago::step_next_word() {
  moving_forward_ = true;
  if (!word_range_ || !sentence_range_) return;
  bool ends_sentence = false;
  // At the sentence's end the walk moves to the next sentence instead of stepping a word, so the
  // word range stays inside the sentence that the box shows.
  skip_failure([&] { ends_sentence = word_range_->End() == sentence_range_->End(); });
  if (ends_sentence) {
    step_next_sentence();
    return;
  }
  ClearHighlight();
  // Next gives the range after this word; Words().Item(1) narrows it to that range's first word.
  skip_failure([&] { word_range_ = ph::object(ph::object(word_range_->Next(ph::Unit::kWord, 1)).Words()).Item(1); });
  skip_failure([&] { word_range_->Select(); });
}

void frmInformazioGehiago::step_previous_word() {
  moving_forward_ = false;
  if (!word_range_ || !sentence_range_) return;
  bool starts_sentence = false;
  skip_failure([&] { starts_sentence = word_range_->Start() == sentence_range_->Start(); });
  if (starts_sentence) {
    step_previous_sentence();
    return;
  }
  ClearHighlight();
  skip_failure(
      [&] { word_range_ = ph::object(ph::object(word_range_->Previous(ph::Unit::kWord, 1)).Words()).Item(1); });
  skip_failure([&] { word_range_->Select(); });
}

void frmInformazioGehiago::step_next_sentence() {
  if (!word_range_ || !sentence_range_) return;
  ClearHighlight();
  // Defaults to last, so a failed comparison stops the walk instead of moving past the end.
  bool last = true;
  skip_failure([&] {
    last = !(sentence_range_->End() <
             ph::object(ph::object(ph::object(app()).ActiveDocument()).Sentences()).Last()->End());
  });
  // At the last sentence the travel direction turns back, so the following show_or_skip steps
  // backwards towards a word instead of stalling.
  if (last) {
    moving_forward_ = false;
    return;
  }
  skip_failure([&] {
    auto next = ph::object(ph::object(sentence_range_->Next(ph::Unit::kSentence, 1)).Sentences()).Item(1);
    sentence_range_ = std::move(next);
    set_context_text(sentence_range_->Text());
    word_range_ = ph::object(sentence_range_->Words()).Item(1);
    word_range_->Select();
  });
  moving_forward_ = true;
}

void frmInformazioGehiago::step_previous_sentence() {
  if (!word_range_ || !sentence_range_) return;
  ClearHighlight();
  bool first = true;
  // A sentence that starts at position 0 is the first; a failed test also counts as first, and the
  // direction then turns forward.
  skip_failure([&] { first = !(sentence_range_->Start() >= 1); });
  if (first) {
    moving_forward_ = true;
    return;
  }
  skip_failure([&] {
    auto previous = ph::object(ph::object(sentence_range_->Previous(ph::Unit::kSentence, 1)).Sentences()).Item(1);
    sentence_range_ = std::move(previous);
    set_context_text(sentence_range_->Text());
    // Moving back lands on the previous sentence's last word, so backward travel goes on from its
    // end.
    word_range_ = ph::object(sentence_range_->Words()).Last();
    word_range_->Select();
  });
  moving_forward_ = false;
}

// Each navigation button steps once, then show_or_skip keeps stepping in the direction that step
// left until a word is shown.
void frmInformazioGehiago::NextWord() {
  if (!word_range_ || !sentence_range_) return;
  step_next_word();
  show_or_skip();
}

void frmInformazioGehiago::PreviousWord() {
  if (!word_range_ || !sentence_range_) return;
  step_previous_word();
  show_or_skip();
}

void frmInformazioGehiago::NextSentence() {
  if (!word_range_ || !sentence_range_) return;
  step_next_sentence();
  show_or_skip();
}

void frmInformazioGehiago::PreviousSentence() {
  if (!word_range_ || !sentence_range_) return;
  step_previous_sentence();
  show_or_skip();
}

void frmInformazioGehiago::ConsultWord() {
  change_lists([&] { consultation_->ConsultWord(current_word_); });
  // The direction line changes only for Basque or French text; any other language keeps the line
  // of the previous word.
  if (core::is_basque(core::text_language) || core::is_french(core::text_language)) set_direction_line();
}

void frmInformazioGehiago::set_direction_line() {
  const bool french_interface = core::interface_language == core::kInterfaceFrench;
  if (core::is_basque(core::text_language)) {
    state_.direction = {french_interface ? kBasqueWordFrench : kBasqueWordBasque,
                        french_interface ? kFrenchWordFrench : kFrenchWordBasque, kBasqueToFrenchColour,
                        kPictureArrowBasqueToFrench};
  } else {
    state_.direction = {french_interface ? kFrenchWordFrench : kFrenchWordBasque,
                        french_interface ? kBasqueWordFrench : kBasqueWordBasque, kFrenchToBasqueColour,
                        kPictureArrowFrenchToBasque};
  }
}

void frmInformazioGehiago::InterfazekoHizkuntzaEzarri(std::int16_t& hizk) {
  Load();
  // An argument of 1 means French; any other value means Basque.
  const bool french = hizk == 1;
  for (int tab = 0; tab < 2; ++tab) state_.tab_captions[tab] = french ? kTabCaptions[tab].french : kTabCaptions[tab].basque;
  for (const auto& t : kCaptions) state_.captions[t.control] = french ? t.french : t.basque;
  for (const auto& t : kTooltips) state_.tooltips[t.control] = french ? t.french : t.basque;
  // The direction line keeps its direction: its left label names the source
  // language in the other interface language.
  auto& line = state_.direction;
  if (french) {
    const bool from_french = line.left == kFrenchWordBasque;
    line.left = from_french ? kFrenchWordFrench : kBasqueWordFrench;
    line.right = from_french ? kBasqueWordFrench : kFrenchWordFrench;
  } else {
    const bool from_french = line.left == kFrenchWordFrench;
    line.left = from_french ? kFrenchWordBasque : kBasqueWordBasque;
    line.right = from_french ? kBasqueWordBasque : kFrenchWordBasque;
  }
  // This first render refreshes lsbOrdainak from the Consultation so the test below sees the
  // current list; the second render shows the message and the new help path.
  render();
  if (!state_.lsbOrdainak.enabled && !state_.lsbOrdainak.items.empty()) {
    equivalents_message_ = french ? kSwitchNotFoundFrench : kNotFoundBasque;
  }
  help_file_ = core::addin_path(french ? kHelpFileFrench : kHelpFileBasque);
  render();
}

void frmInformazioGehiago::switch_language() {
  // The global interface language changes only after the texts are switched, since
  // InterfazekoHizkuntzaEzarri reads its argument and not the global.
  std::int16_t target = core::interface_language == core::kInterfaceBasque ? 1 : 0;
  InterfazekoHizkuntzaEzarri(target);
  core::interface_language = target;
}

void frmInformazioGehiago::open_help() {
  // The help file follows the current interface language, and its viewer comes from the settings
  // when they can be read.
  const std::string path =
      core::addin_path(core::interface_language == core::kInterfaceBasque ? kHelpFileBasque : kHelpFileFrench);
  std::string viewer = core::kDefaultHelpViewer;
  try {
    viewer = core::addin_settings().help_viewer;
  } catch (const platform::RuntimeError&) {
    // A settings file the add-in cannot use leaves the default viewer.
  }
  const HelpLaunch launched = start_help_viewer(viewer, path);
  if (!launched.ok) platform::show_message(help_not_opened_message(path, launched.reason), kWindowTitle);
}

void frmInformazioGehiago::Paint() {
  std::int16_t option = core::display_option;
  FormularioaErakutsi(option);
}

void frmInformazioGehiago::Minimized() {
  if (!loaded_) return;
  // Minimizing removes the word's mark from the box.
  ClearHighlight();
  render();
}

void frmInformazioGehiago::Click(std::string_view control) {
  if (!loaded_) return;
  // cmdAdos unloads and returns before render, which would do nothing once the window is unloaded.
  if (control == "cmdAdos") {
    Unload();
    return;
  }
  if (control == "cmdHurrengoHitzera") {
    NextWord();
  } else if (control == "cmdAurrekoHitzera") {
    PreviousWord();
  } else if (control == "cmdHurrengoEsaldira") {
    NextSentence();
  } else if (control == "cmdAurrekoEsaldira") {
    PreviousSentence();
  } else if (control == "cmdHizkuntzaAldatu") {
    switch_language();
  } else if (control == "cmdLaguntza") {
    open_help();
  } else if (control == "optEusGaz" || control == "optGazEus") {
    consultation_->choose_direction(control == "optEusGaz");
  } else if (control == "cmdItzuli") {
    change_lists([&] { consultation_->translate_typed_word(); });
    // After translating, the direction line follows the text language, and the focus goes where
    // the Consultation put it.
    if (core::is_basque(core::text_language) || core::is_french(core::text_language)) set_direction_line();
    move_focus(consultation_->view().typed_word.focus.c_str());
  } else if (control == "cmdGarbitu") {
    change_lists([&] { consultation_->ClearTypedWord(); });
    move_focus(consultation_->view().typed_word.focus.c_str());
  }
  render();
}

void frmInformazioGehiago::Choose(std::string_view control, int index) {
  // A negative index means no entry and is ignored. Choosing a lemma or category drops the
  // equivalents' selection through change_lists; choosing a line only records it.
  if (!loaded_ || index < 0) return;
  if (control == "cmbLema") {
    change_lists([&] { consultation_->choose_lemma(static_cast<std::size_t>(index)); });
  } else if (control == "cmbKategoria") {
    change_lists([&] { consultation_->choose_category(static_cast<std::size_t>(index)); });
  } else if (control == "lsbOrdainak") {
    equivalents_selected_ = index;
  }
  render();
}

void frmInformazioGehiago::GotFocus(std::string_view control) {
  if (!loaded_) return;
  if (control == "lsbOrdainak") {
    // The equivalents list selects its first line on focus when nothing is selected yet.
    if (equivalents_selected_ < 0 && !state_.lsbOrdainak.items.empty()) equivalents_selected_ = 0;
  } else if (control == "karpetak") {
    // Focus on the tab strip passes to the first control of the shown tab.
    move_focus(state_.tab == 1 ? "txtHitza" : "cmdHurrengoHitzera");
  }
  render();
}

void frmInformazioGehiago::TabClick(int tab) {
  if (!loaded_) return;
  state_.tab = tab;
  core::display_option = static_cast<std::int16_t>(tab);
  // Any tab other than 1 is treated as the sentence tab and rereads the selection.
  if (tab != 1) {
    move_focus("cmdHurrengoHitzera");
    ReadSelectionSentence();
  } else {
    ClearHighlight();
    change_lists([&] { consultation_->ClearTypedWord(); });
    move_focus(consultation_->view().typed_word.focus.c_str());
  }
  render();
}

void frmInformazioGehiago::TextChange(std::string_view control, std::string_view text) {
  if (!loaded_ || control != "txtHitza") return;
  consultation_->type_word(std::string(text));
  render();
}

void frmInformazioGehiago::DblClick() {
  if (!loaded_ || !word_range_ || !sentence_range_) return;
  // The highlight is cleared before the pick is armed, so the box selections it makes do not count
  // towards the pick.
  ClearHighlight();
  pick_armed_ = true;
  pick_changes_ = 0;
  render();
}

void frmInformazioGehiago::SelChange(std::int32_t start, std::int32_t length) {
  if (!loaded_ || !pick_armed_) return;
  ++pick_changes_;
  if (pick_changes_ != 2) return;
  // The second change after the double-click is the word it selected.
  skip_failure([&] {
    const std::int32_t base = sentence_range_->Start();
    // start and length are offsets in the context box; adding the sentence's start turns them into
    // document positions.
    word_range_->SetStart(base + start);
    word_range_->SetEnd(base + start + length);
  });
  show_or_skip();
  // The pick is disarmed only after show_or_skip, so that walk's own box selections still add to
  // the count; the count restarts at the next double-click.
  pick_armed_ = false;
  render();
}

void frmInformazioGehiago::Closed() { Unload(); }

void frmInformazioGehiago::set_context_text(const std::string& text) {
  state_.rtxtHitzaEtaIngurunea.text = text;
  // One mark per code point of the sentence, all cleared; set_marked and render index this vector
  // by box offset.
  box_marks_.assign(platform::utf8_length(text), false);
}

void frmInformazioGehiago::set_marked(std::int32_t start, std::int32_t length, bool marked) {
  const auto size = static_cast<std::int64_t>(box_marks_.size());
  // Both ends are clamped to the marks, so nothing outside the sentence is touched. With 10 marks,
  // start 8 and length 5 mark positions 8 and 9.
  const std::int64_t from = std::clamp<std::int64_t>(start, 0, size);
  const std::int64_t to = std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + length, from, size);
  std::fill(box_marks_.begin() + from, box_marks_.begin() + to, marked);
}

void frmInformazioGehiago::select_in_box(std::int32_t start, std::int32_t length) {
  // The box tells of every change of its selection at once; while a pick is
  // armed the changes count towards it.
  box_selection_ = {start, length};
  if (pick_armed_) ++pick_changes_;
}

void frmInformazioGehiago::move_focus(const char* control) {
  // The counter changes on every request, so a repeated request for the same control still differs
  // from the last state.
  state_.focus = control;
  ++state_.focus_request;
}

template <typename Change>
void frmInformazioGehiago::change_lists(Change&& change) {
  // Each change to the lists first drops the not-found message and the equivalents' selection, so
  // neither outlives the lists it belonged to.
  equivalents_message_.reset();
  equivalents_selected_ = -1;
  change();
}

void frmInformazioGehiago::render() {
  if (!loaded_) return;
  const ConsultationView& lists = consultation_->view();
  const auto to_state = [](const ChoiceList& list) {
    return ListState{list.items, list.chosen ? static_cast<int>(*list.chosen) : -1, list.enabled};
  };
  state_.cmbLema = to_state(lists.cmbLema);
  state_.cmbKategoria = to_state(lists.cmbKategoria);
  state_.captions["lblLemaKop"] = lists.lblLemaKop;
  state_.captions["lblKategoriaKop"] = lists.lblKategoriaKop;
  state_.tooltips["cmbKategoria"] = lists.category_tooltip;
  state_.lsbOrdainak = ListState{lists.lsbOrdainak.lines, equivalents_selected_, lists.lsbOrdainak.enabled};
  state_.horizontal_extent = lists.lsbOrdainak.horizontal_extent;
  // The message replaces the list's lines but keeps its enabled flag and selection index.
  if (equivalents_message_) state_.lsbOrdainak.items = {*equivalents_message_};
  state_.txtHitza = lists.typed_word.txtHitza;
  state_.optEusGaz = lists.typed_word.optEusGaz;
  state_.cmdItzuli_enabled = lists.typed_word.cmdItzuli_enabled;
  auto& marked = state_.rtxtHitzaEtaIngurunea.marked;
  marked.clear();
  // Runs of marked code points become start-and-length pairs; marks 0011100 give one pair, start 2
  // and length 3.
  for (std::size_t i = 0; i < box_marks_.size();) {
    if (!box_marks_[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < box_marks_.size() && box_marks_[end]) ++end;
    marked.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(end - i)});
    i = end;
  }
  // rendering_ keeps a view that raises events while rendering from re-entering render; state_ is
  // still updated by such calls and shown by the next render.
  if (view_ && !rendering_) {
    rendering_ = true;
    view_->render(state_);
    rendering_ = false;
  }
}

}  // namespace quorvane::ui
