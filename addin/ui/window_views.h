// What the add-in's two windows ask of a window toolkit.
//
// The windows' decisions live in widget-free classes inside the add-in
// (frmInformazioGehiago, frmBuruz).  A host that can show windows installs a
// WindowToolkit (see addin/host/exports.h); the toolkit makes one view per
// window.  A view only shows the state it is given and forwards its controls'
// events, by control name; it never decides anything.  Without a toolkit the
// windows run headless: their state is kept and nothing is shown.
//
// This header is shared by the add-in library and by the toolkits that hosts
// link (the Qt widgets, the LibreOffice dialogs).  It holds only plain data
// and abstract classes, so that a toolkit needs nothing of the add-in's code.
// Every call runs on the host's one user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ui {

// Bumped whenever a class below changes its layout or virtual functions; a
// host checks it against what the add-in library reports before installing
// its toolkit.
inline constexpr int kWindowViewsVersion = 1;

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Picture keys.  The pictures are the toolkit's own drawings.
inline constexpr char kPictureArrowBasqueToFrench[] = "gezia_12";
inline constexpr char kPictureArrowFrenchToBasque[] = "gezia_21";
inline constexpr char kPicturePreviousSentence[] = "double_arrow_left";
inline constexpr char kPicturePreviousWord[] = "arrow_left";
inline constexpr char kPictureNextWord[] = "arrow_right";
inline constexpr char kPictureNextSentence[] = "double_arrow_right";
inline constexpr char kPictureLogo[] = "logo";             // the publisher's logo
inline constexpr char kPictureSecondLogo[] = "logo2";       // the rights holders' mark
inline constexpr char kPictureFundingLogo[] = "funding";    // the funding body's logo
inline constexpr char kPictureIcon[] = "icon";              // the add-in's window icon

// A drop-down list or a list box.
struct ListState {
  std::vector<std::string> items;
  int chosen = -1;  // -1: no entry chosen
  bool enabled = true;
  friend bool operator==(const ListState&, const ListState&) = default;
};

// A stretch of text: offsets count characters (Unicode code points).
struct TextSpan {
  std::int32_t start = 0;
  std::int32_t length = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The rich-text context box: the sentence, plain, with the marked characters
// (the current word: blue, bold) as spans in order.  Offsets count from the
// start of the sentence; a paragraph mark is "\r".
struct ContextBoxState {
  std::string text;
  std::vector<TextSpan> marked;
  friend bool operator==(const ContextBoxState&, const ContextBoxState&) = default;
};

// The direction line of the context tab: left label, arrow, right label.
struct DirectionLineState {
  std::string left;
  std::string right;
  Colour colour;
  std::string arrow;  // kPictureArrowBasqueToFrench or kPictureArrowFrenchToBasque
  friend bool operator==(const DirectionLineState&, const DirectionLineState&) = default;
};

// Everything the consultation window shows.  Captions hold "&" before the
// access-key letter ("&&" is a plain "&").
struct ConsultationWindowState {
  std::string title;
  int tab = 0;  // karpetak: 0 context, 1 consult
  std::string tab_captions[2];
  // Control name -> caption, for every label and button that has one.
  std::map<std::string, std::string, std::less<>> captions;
  // Control name -> tooltip; a control not named has none.
  std::map<std::string, std::string, std::less<>> tooltips;

  ContextBoxState rtxtHitzaEtaIngurunea;
  DirectionLineState direction;

  ListState cmbLema;
  ListState cmbKategoria;
  ListState lsbOrdainak;
  // lsbOrdainak's horizontal scroll range, in pixels; 0 none.
  int horizontal_extent = 0;

  std::string txtHitza;
  bool optEusGaz = true;  // else optGazEus
  bool cmdItzuli_enabled = false;

  // The control that should have the focus, and a number that changes every
  // time the window moves the focus (so that moving it to the same control
  // again is seen).
  std::string focus;
  int focus_request = 0;
};

// The consultation window's events, forwarded by its view.
class ConsultationWindowEvents {
 public:
  virtual ~ConsultationWindowEvents() = default;
  // The window comes back into view: shown again, restored, activated.
  virtual void Paint() = 0;
  // The window was minimized.
  virtual void Minimized() = 0;
  // A button was pressed (its control name); Esc presses cmdAdos.
  virtual void Click(std::string_view control) = 0;
  // An entry of cmbLema or cmbKategoria was chosen by the user.
  virtual void Choose(std::string_view control, int index) = 0;
  // A control received the focus (lsbOrdainak, karpetak).
  virtual void GotFocus(std::string_view control) = 0;
  // The user chose a tab of karpetak.
  virtual void TabClick(int tab) = 0;
  // The user changed the text of txtHitza.
  virtual void TextChange(std::string_view control, std::string_view text) = 0;
  // A double-click in the context box, and every change of its selection
  // (offsets in characters, as in ContextBoxState).  After a double-click the
  // view reports the caret at the selected word's start, then the word.
  virtual void DblClick() = 0;
  virtual void SelChange(std::int32_t start, std::int32_t length) = 0;
  // The user closed the window with its close box.
  virtual void Closed() = 0;
};

// A view of the consultation window.  Made by WindowToolkit; the add-in calls
// unload() once when it is done with it, after which the pointer is dead.
class ConsultationWindowView {
 public:
  // Shows the whole state.  Showing never sends events back.
  virtual void render(const ConsultationWindowState& state) = 0;
  // Shows the window, not modal, restoring it when minimized; centred on the
  // screen the first time.
  virtual void show_window() = 0;
  virtual bool is_minimized() const = 0;
  // Width of a text in lsbOrdainak's font, in pixels.
  virtual int text_width(std::string_view text) const = 0;
  // Hides the window and lets it go.
  virtual void unload() = 0;

 protected:
  ~ConsultationWindowView() = default;
};

// One line of text of the about window.
struct AboutLabel {
  std::string name;  // Label1, Label2, ...
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;  // pixels
  std::string font_family;
  double font_points = 0;
  bool bold = false;
};

struct AboutPicture {
  std::string name;     // Image1, Image2, Image3
  std::string picture;  // kPictureLogo, ...
  int left = 0, top = 0, width = 0, height = 0;
};

struct AboutWindowContent {
  std::string title;
  int width = 0, height = 0;  // client area, pixels
  std::vector<AboutLabel> labels;
  std::vector<AboutPicture> pictures;
};

class AboutWindowEvents {
 public:
  virtual ~AboutWindowEvents() = default;
  virtual void Closed() = 0;
};

// A view of the about window, owned like ConsultationWindowView.
class AboutWindowView {
 public:
  virtual void show_window() = 0;
  virtual void unload() = 0;

 protected:
  ~AboutWindowView() = default;
};

// A host's window toolkit.  Both functions return a new view that forwards
// its events to `events` (which outlives the view), or null when the toolkit
// cannot make one (the window then runs headless).
class WindowToolkit {
 public:
  virtual ~WindowToolkit() = default;
  virtual ConsultationWindowView* create_consultation_view(ConsultationWindowEvents& events) = 0;
  virtual AboutWindowView* create_about_view(const AboutWindowContent& content, AboutWindowEvents& events) = 0;
};

}  // namespace quorvane::ui
