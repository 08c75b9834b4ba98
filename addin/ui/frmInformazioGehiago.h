// The consultation window frmInformazioGehiago, without widgets: the context
// tab over the host's document (the sentence at the selection, the marked
// word, the walk through words and sentences, the double-click pick), the
// consult tab, the interface language, the messages and the help.  The lists
// below the tabs are the Consultation's.  A view, when the host installed a
// toolkit, shows the state and forwards its controls' events here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "addin/ui/consultation.h"
#include "addin/ui/window_views.h"
#include "platform/host/application.h"

namespace quorvane::ui {

inline constexpr char kWindowTitle[] = "Tolmeda EU/FR Hiztegia";
inline constexpr char kCloseSearchDialog[] = "Itxi ezazu mesedez Aurkitu edo Ordeztu elkarrizketa-koadroa.";
inline constexpr char kOpenADocument[] = "Ireki ezazu dokumentu bat bertako esaldia aztertzeko.";
// The no-translation line that a language switch puts in place of either list
// message, as the window has always written it in French.
inline constexpr char kSwitchNotFoundFrench[] = "N'as pas trouvé la traduction";
inline constexpr char kHelpFileBasque[] = "TolmedaEuFr_eu.hlp";
inline constexpr char kHelpFileFrench[] = "TolmedaEuFr_fr.hlp";

inline constexpr Colour kBasqueToFrenchColour{0, 0, 128};   // &H00800000&
inline constexpr Colour kFrenchToBasqueColour{85, 85, 187};  // &H00BB5555&
inline constexpr Colour kMarkColour{0, 0, 255};             // &H00FF0000&

// The unexpected-error message of an error number.
std::string unexpected_error_message(std::int32_t number, const std::string& support_email);

// The word test of the context tab: more than one character, or one ASCII
// letter.
bool IsWord(std::string_view text);

class frmInformazioGehiago : public ConsultationWindowEvents {
 public:
  using ApplicationSource = std::function<std::shared_ptr<platform::host::Application>()>;
  // `application`: the host application (the add-in's word_app).
  explicit frmInformazioGehiago(ApplicationSource application);
  ~frmInformazioGehiago() override;
  frmInformazioGehiago(const frmInformazioGehiago&) = delete;
  frmInformazioGehiago& operator=(const frmInformazioGehiago&) = delete;

  // Loading makes the window's fields afresh and, when the host installed a
  // toolkit, its view; unloading drops both.  Every other operation loads the
  // window first when it is not loaded.
  bool loaded() const { return loaded_; }
  void Load();
  void Unload();

  // The opener's part: the word to start from, the interface language, and
  // showing the window (restored when minimized), which paints it.
  void set_word_range(std::unique_ptr<platform::host::Range> range);
  void InterfazekoHizkuntzaEzarri(std::int16_t& hizk);
  void Show();

  void FormularioaErakutsi(std::int16_t& Aukera);
  // Reports the error `number` and asks the user to contact support.
  void Erakutsi_errore_mezua(std::int32_t number);

  // Events of the window's controls.
  void Paint() override;
  void Minimized() override;
  void Click(std::string_view control) override;
  void Choose(std::string_view control, int index) override;
  void GotFocus(std::string_view control) override;
  void TabClick(int tab) override;
  void TextChange(std::string_view control, std::string_view text) override;
  void DblClick() override;
  void SelChange(std::int32_t start, std::int32_t length) override;
  void Closed() override;

  // What the window shows now.
  const ConsultationWindowState& state() const { return state_; }
  const Consultation& consultation() const { return *consultation_; }
  // The help file that the help key would open (the application-wide
  // setting).
  const std::string& help_file() const { return help_file_; }
  // The word being consulted (trailing spaces removed, lower case once it
  // has been looked up).
  const std::string& current_word() const { return current_word_; }
  bool moving_forward() const { return moving_forward_; }

 private:
  enum class Routine { kGeneral, kReadSelection, kTabSwitch };
  enum class Shown { kShown, kSkip, kFailed };

  // Runs one routine's body; an error stops it and is reported as that
  // routine reports it.  False when the body failed.
  template <typename Body>
  bool guarded(Routine routine, Body&& body);
  void report(Routine routine, std::int32_t number);

  void ReadSelectionSentence();
  Shown ShowCurrentWord();
  void ClearHighlight();
  void NextWord();
  void PreviousWord();
  void NextSentence();
  void PreviousSentence();
  // One step of each navigation routine without the showing that ends it.
  void step_next_word();
  void step_previous_word();
  void step_next_sentence();
  void step_previous_sentence();
  // Shows the current word, skipping in the travel direction until one is
  // shown.
  void show_or_skip();

  void ConsultWord();
  void set_direction_line();
  void switch_language();
  void open_help();

  // The context box's formatting of a span of its text.
  void set_marked(std::int32_t start, std::int32_t length, bool marked);
  void set_context_text(const std::string& text);
  // The context box's own selection, set by the routines; reports the change
  // as the box does.
  void select_in_box(std::int32_t start, std::int32_t length);
  void move_focus(const char* control);

  // Copies the lists into the state and shows it.
  void render();
  template <typename Change>
  void change_lists(Change&& change);

  std::shared_ptr<platform::host::Application> app() const;

  ApplicationSource application_;
  bool loaded_ = false;
  ConsultationWindowView* view_ = nullptr;
  std::unique_ptr<Consultation> consultation_;
  ConsultationWindowState state_;
  std::string help_file_;
  // A line shown in the equivalents list in place of the Consultation's,
  // until the lists change again (the language switch's message).
  std::optional<std::string> equivalents_message_;
  int equivalents_selected_ = -1;
  bool rendering_ = false;

  std::unique_ptr<platform::host::Range> word_range_;
  std::unique_ptr<platform::host::Range> sentence_range_;
  std::string current_word_;
  std::vector<bool> box_marks_;  // per character of the context box
  TextSpan box_selection_;
  bool moving_forward_ = false;
  bool pick_armed_ = false;
  std::int16_t pick_changes_ = 0;
};

}  // namespace quorvane::ui
