/*
 * Puts the add-in's window views on the office's dialog API. Each View owns a dialog model and its
 * dialog, builds the controls from a layout, and wires Listener objects that forward control and
 * window events to on_event. The add-in pushes whole states through render(), which sets only
 * properties that changed. DialogToolkit creates the views, tracks the current consultation and
 * about views, and keeps dialogs handed back by views until close_all() disposes them at the next
 * creation or at destruction. A view whose window the office disposed makes a new dialog the next
 * time it is shown and replays its last state onto it.
 */
#include "office/dialog_toolkit.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/ImageScaleMode.hpp>
#include <com/sun/star/util/MeasureUnit.hpp>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Selection.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XActionListener.hpp>
#include <com/sun/star/awt/XButton.hpp>
#include <com/sun/star/awt/XControlContainer.hpp>
#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/awt/XFocusListener.hpp>
#include <com/sun/star/awt/XFont.hpp>
#include <com/sun/star/awt/XItemListener.hpp>
#include <com/sun/star/awt/XListBox.hpp>
#include <com/sun/star/awt/XMouseListener.hpp>
#include <com/sun/star/awt/XRadioButton.hpp>
#include <com/sun/star/awt/XTextComponent.hpp>
#include <com/sun/star/awt/XTextListener.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/awt/XUnitConversion.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase6.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "addin/ui/window_layout.h"

namespace office {

namespace css = ::com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;
namespace qui = quorvane::ui;

namespace {

OUString ou(std::string_view s) { return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8); }

std::string utf8(const OUString& s) {
  const rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
  return std::string(o.getStr(), static_cast<std::size_t>(o.getLength()));
}

// A caption with "&" before its access key as the office writes it: "~"
// before the key; "&&" is a plain "&" and a plain "~" is doubled.
OUString office_caption(std::string_view caption) {
  std::string out;
  // E.g. "&Hitza" becomes "~Hitza", "A&&B" becomes "A&B", "a~b" becomes "a~~b"; a lone "&" at the
  // end becomes a trailing "~".
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      out += '~';
    } else if (c == '~') {
      out += "~~";
    } else {
      out += c;
    }
  }
  return ou(out);
}

// Packs the colour as 0xRRGGBB, e.g. {85, 85, 187} gives 0x5555BB = 5592507.
sal_Int32 rgb(qui::Colour c) { return (sal_Int32(c.red) << 16) | (sal_Int32(c.green) << 8) | sal_Int32(c.blue); }

// UTF-16 offset of each code point of `text`, and one past the end: the
// add-in counts code points, the office's text controls UTF-16 units.
std::vector<sal_Int32> utf16_offsets(const OUString& text) {
  // E.g. for "a", a character outside the basic plane (two UTF-16 units), then "b", the offsets
  // are [0, 1, 3, 4]; an empty text gives [0].
  std::vector<sal_Int32> offsets;
  offsets.reserve(static_cast<std::size_t>(text.getLength()) + 1);
  for (sal_Int32 i = 0; i < text.getLength();) {
    offsets.push_back(i);
    text.iterateCodePoints(&i);
  }
  offsets.push_back(text.getLength());
  return offsets;
}

sal_Int32 code_point_index(const std::vector<sal_Int32>& offsets, sal_Int32 utf16) {
  // With offsets [0, 1, 3, 4], UTF-16 offset 3 gives code point 2, and offset 2 (inside the pair)
  // also gives 2, rounding up to the next code point.
  return static_cast<sal_Int32>(std::lower_bound(offsets.begin(), offsets.end(), utf16) - offsets.begin());
}

sal_Int32 utf16_offset(const std::vector<sal_Int32>& offsets, std::int64_t code_point) {
  // The code point is clamped to [0, size - 1]: with offsets [0, 1, 3, 4], code point 10 gives 4
  // and -1 gives 0.
  const auto last = static_cast<std::int64_t>(offsets.size()) - 1;
  return offsets[static_cast<std::size_t>(std::clamp<std::int64_t>(code_point, 0, last))];
}

// The dialog model measures in its own font's units ("app font"); the layout
// is in twips and the about window's content in pixels.  Every position and
// size goes through here, from the dialog's own conversion once it exists.
class DialogUnits {
 public:
  // `dialog` has a peer; without a conversion the usual font's ratios stand.
  explicit DialogUnits(const Reference<css::awt::XControl>& dialog) {
    // Converts a large probe size into app-font units, so the integer rounding of the result
    // barely affects the ratio; a failed conversion or a non-positive result keeps the default
    // ratios.
    try {
      Reference<css::awt::XUnitConversion> conversion(dialog->getPeer(), UNO_QUERY_THROW);
      const css::awt::Size logic =
          conversion->convertSizeToLogic(css::awt::Size(kProbe, kProbe), css::util::MeasureUnit::APPFONT);
      if (logic.Width > 0 && logic.Height > 0) {
        x_ = double(logic.Width) / kProbe;
        y_ = double(logic.Height) / kProbe;
      }
    } catch (const css::uno::Exception&) {
    }
  }
  // Rounds to the nearest unit, e.g. 10 pixels at 0.57 gives 5.7 + 0.5, which truncates to 6.
  sal_Int32 x_from_pixels(int pixels) const { return sal_Int32(pixels * x_ + 0.5); }
  sal_Int32 y_from_pixels(int pixels) const { return sal_Int32(pixels * y_ + 0.5); }
  // Twips go to pixels first, then to app-font units.
  sal_Int32 x(int twips) const { return x_from_pixels(qui::to_pixels(twips)); }
  sal_Int32 y(int twips) const { return y_from_pixels(qui::to_pixels(twips)); }

 private:
  static constexpr sal_Int32 kProbe = 10000;
  double x_ = 0.57;  // app-font units per pixel of an 8-point sans font
  double y_ = 0.5;
};

// A control's place in dialog units.
struct Box {
  sal_Int32 left, top, width, height;
};

void set(const Reference<css::beans::XPropertySet>& props, const char* name, const Any& value) {
  props->setPropertyValue(OUString::createFromAscii(name), value);
}

// Sets a property unless it already holds `value`: setting a list's items or
// an edit's text again would reset what the user sees (scroll, caret).
template <typename T>
void set_if_changed(const Reference<css::beans::XPropertySet>& props, const char* name, const T& value) {
  const OUString key = OUString::createFromAscii(name);
  // When the current value cannot be read as T, the extraction fails and the property is set
  // anyway.
  T current{};
  if ((props->getPropertyValue(key) >>= current) && current == value) return;
  props->setPropertyValue(key, Any(value));
}

css::awt::FontDescriptor font(double points, bool bold) {
  css::awt::FontDescriptor f;
  f.Name = OUString::createFromAscii(qui::kWindowFont);
  // Whole points only: 8.25 shows as 8, 9.75 as 10.
  f.Height = static_cast<sal_Int16>(points + 0.5);
  f.Weight = bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL;
  return f;
}

// The office's dialog model and the dialog made from it.
struct DialogParts {
  Reference<css::lang::XMultiServiceFactory> factory;
  Reference<css::container::XNameContainer> controls;
  Reference<css::awt::XControl> dialog;
};

// An empty dialog with a peer, not shown.
DialogParts make_dialog(const Reference<css::uno::XComponentContext>& context, const std::string& title) {
  // The model, factory and container are one object seen through three interfaces; any missing
  // interface or service throws, which the callers catch.
  DialogParts parts;
  const auto smgr = context->getServiceManager();
  Reference<css::awt::XControlModel> model(
      smgr->createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", context), UNO_QUERY_THROW);
  parts.factory.set(model, UNO_QUERY_THROW);
  parts.controls.set(model, UNO_QUERY_THROW);
  Reference<css::beans::XPropertySet> props(model, UNO_QUERY_THROW);
  set(props, "Title", Any(ou(title)));
  set(props, "Closeable", Any(true));
  set(props, "Moveable", Any(true));
  parts.dialog.set(smgr->createInstanceWithContext("com.sun.star.awt.UnoControlDialog", context), UNO_QUERY_THROW);
  parts.dialog->setModel(model);
  // Hidden before its peer is made, so making the peer shows nothing until a view calls show().
  Reference<css::awt::XWindow>(parts.dialog, UNO_QUERY_THROW)->setVisible(false);
  Reference<css::awt::XToolkit> toolkit(css::awt::Toolkit::create(context), UNO_QUERY_THROW);
  // No parent: the window belongs to no document, so closing one leaves it.
  parts.dialog->createPeer(toolkit, nullptr);
  return parts;
}

// An empty reference disposes nothing, and errors from a dialog the office already took down are
// swallowed.
void dispose(const Reference<css::awt::XControl>& dialog) {
  try {
    if (Reference<css::lang::XComponent> c{dialog, UNO_QUERY}; c.is()) c->dispose();
  } catch (const css::uno::Exception&) {
  }
}

// `shape` holds the properties that decide what kind of window the control
// gets (a list box's drop-down): they must be set before it is inserted, as
// a control already made keeps its kind.
Reference<css::beans::XPropertySet> add_control(const DialogParts& parts, const char* service, std::string_view name,
                                                 const Box& box,
                                                 std::initializer_list<std::pair<const char*, Any>> shape = {}) {
  // The name is both the model's Name and its key in the container, so a second control with the
  // same name makes insertByName throw.
  Reference<css::beans::XPropertySet> props(
      parts.factory->createInstance(OUString::createFromAscii(service)), UNO_QUERY_THROW);
  set(props, "Name", Any(ou(name)));
  set(props, "PositionX", Any(box.left));
  set(props, "PositionY", Any(box.top));
  set(props, "Width", Any(box.width));
  set(props, "Height", Any(box.height));
  for (const auto& [property, value] : shape) set(props, property, value);
  parts.controls->insertByName(ou(name), Any(props));
  return props;
}

}  // namespace

// ---- What all views share ----------------------------------------------------------

// What a control or the window reported.
enum class Event { kAction, kItem, kText, kFocus, kDoublePress, kRelease, kClosing, kActivated, kDeactivated,
                   kMinimized, kNormalized };

class DialogToolkit::View {
 public:
  View(DialogToolkit& toolkit, DialogParts parts) : toolkit_(toolkit), parts_(std::move(parts)) {}
  virtual ~View() = default;

  const Reference<css::awt::XControl>& dialog() const { return parts_.dialog; }

  // A control's (or, with an empty name, the window's) event.
  void handle(const std::string& control, Event event, sal_Int32 value) {
    // Drops the events the view's own property changes cause while rendering, and every event once
    // let_go() has begun.
    if (rendering_ || unloading_) return;
    // Kept as a local, because on_event may unload the view and delete it, after which its members
    // must not be touched.
    DialogToolkit& toolkit = toolkit_;
    const auto begin = std::chrono::steady_clock::now();
    try {
      on_event(control, event, value);
    } catch (const css::uno::Exception&) {
      // The dialog went away under the event (the office is closing).
    }
    // The view may be gone now: only the toolkit is used.
    toolkit.event_milliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }

 protected:
  virtual void on_event(const std::string& control, Event event, sal_Int32 value) = 0;

  // Listens to the control `name` for the events its kind reports.
  void listen(const std::string& name, bool action, bool item, bool text, bool focus, bool mouse);
  void listen_to_window();

  Reference<css::awt::XControl> control(std::string_view name) const {
    return Reference<css::awt::XControlContainer>(parts_.dialog, UNO_QUERY_THROW)->getControl(ou(name));
  }
  Reference<css::beans::XPropertySet> model(std::string_view name) const {
    return Reference<css::beans::XPropertySet>(control(name)->getModel(), UNO_QUERY_THROW);
  }
  Reference<css::beans::XPropertySet> dialog_model() const {
    return Reference<css::beans::XPropertySet>(parts_.dialog->getModel(), UNO_QUERY_THROW);
  }

  // A dialog the office took down is rebuilt first; centring happens only once per dialog, since
  // remake() resets placed_.
  void show() {
    if (gone_) remake();
    Reference<css::awt::XWindow> window(parts_.dialog, UNO_QUERY_THROW);
    if (!placed_) {
      placed_ = true;
      centre(window);
    }
    Reference<css::awt::XTopWindow2> top(parts_.dialog->getPeer(), UNO_QUERY);
    // A minimized window is restored first, so that showing it and bringing it to the front are
    // visible.
    if (top.is() && top->getIsMinimized()) top->setIsMinimized(false);
    window->setVisible(true);
    if (top.is()) top->toFront();
  }

  // Hides the dialog, stops its events and hands it back to the toolkit;
  // the view is gone afterwards.
  void let_go();
  // A new dialog in place of one the office took down, showing what the old
  // one showed.
  void remake();
  // Fills a new dialog with the view's controls and wires them.
  virtual void build() = 0;
  virtual void show_again() = 0;

  // The dialog's window was disposed by the office.
  bool gone_ = false;

  DialogToolkit& toolkit_;
  DialogParts parts_;
  bool rendering_ = false;
  bool unloading_ = false;

 private:
  class Listener;
  // Over the office's current window the first time it is shown.
  void centre(const Reference<css::awt::XWindow>& window) {
    try {
      auto frame = css::frame::Desktop::create(toolkit_.context_)->getCurrentFrame();
      if (!frame.is()) return;
      const css::awt::Rectangle office = frame->getContainerWindow()->getPosSize();
      const css::awt::Rectangle own = window->getPosSize();
      window->setPosSize(office.X + (office.Width - own.Width) / 2, office.Y + (office.Height - own.Height) / 2, 0,
                         0, css::awt::PosSize::POS);
    } catch (const css::uno::Exception&) {
    }
  }

  // Held so that detach() can cut every listener off from the view; the office's control may keep
  // a listener alive after the view is gone.
  std::vector<rtl::Reference<Listener>> listeners_;
  bool placed_ = false;
};

// Forwards one control's events, or the window's, to its view until the view
// lets the dialog go.
class DialogToolkit::View::Listener
    : public cppu::WeakImplHelper6<css::awt::XActionListener, css::awt::XItemListener, css::awt::XTextListener,
                                   css::awt::XFocusListener, css::awt::XMouseListener, css::awt::XTopWindowListener> {
 public:
  Listener(View* view, std::string control) : view_(view), control_(std::move(control)) {}
  void detach() { view_ = nullptr; }

  void SAL_CALL actionPerformed(const css::awt::ActionEvent&) override { send(Event::kAction, 0); }
  // e.Selected goes on as the value: on_event reads it as the chosen index of a list, and as on or
  // off for the two options.
  void SAL_CALL itemStateChanged(const css::awt::ItemEvent& e) override { send(Event::kItem, e.Selected); }
  void SAL_CALL textChanged(const css::awt::TextEvent&) override { send(Event::kText, 0); }
  void SAL_CALL focusGained(const css::awt::FocusEvent&) override { send(Event::kFocus, 0); }
  void SAL_CALL focusLost(const css::awt::FocusEvent&) override {}
  void SAL_CALL mousePressed(const css::awt::MouseEvent& e) override {
    // Only the second press of a double-click is noted; on_event waits for the release that
    // follows before acting.
    if (e.ClickCount == 2) send(Event::kDoublePress, 0);
  }
  void SAL_CALL mouseReleased(const css::awt::MouseEvent&) override { send(Event::kRelease, 0); }
  void SAL_CALL mouseEntered(const css::awt::MouseEvent&) override {}
  void SAL_CALL mouseExited(const css::awt::MouseEvent&) override {}
  void SAL_CALL windowOpened(const css::lang::EventObject&) override {}
  void SAL_CALL windowClosing(const css::lang::EventObject&) override { send(Event::kClosing, 0); }
  void SAL_CALL windowClosed(const css::lang::EventObject&) override {}
  void SAL_CALL windowMinimized(const css::lang::EventObject&) override { send(Event::kMinimized, 0); }
  void SAL_CALL windowNormalized(const css::lang::EventObject&) override { send(Event::kNormalized, 0); }
  void SAL_CALL windowActivated(const css::lang::EventObject&) override { send(Event::kActivated, 0); }
  void SAL_CALL windowDeactivated(const css::lang::EventObject&) override { send(Event::kDeactivated, 0); }
  // The office disposes the dialog's window with the document that was
  // active when it was made: the view makes a new dialog the next time it is
  // shown.
  void SAL_CALL disposing(const css::lang::EventObject&) override {
    // Only the window's listener, the one with an empty control name, marks the dialog as gone.
    if (view_ != nullptr && control_.empty()) view_->gone_ = true;
  }

 private:
  // The view may be gone when this returns: nothing touches it afterwards.
  void send(Event event, sal_Int32 value) {
    if (view_ != nullptr) view_->handle(control_, event, value);
  }

  View* view_;
  std::string control_;
};

// Each call makes a new listener for one control. An action listener needs a button and a text
// listener needs a text component (either throws otherwise); an item listener goes on a list or a
// radio button and is skipped silently for anything else.
void DialogToolkit::View::listen(const std::string& name, bool action, bool item, bool text, bool focus, bool mouse) {
  rtl::Reference<Listener> listener(new Listener(this, name));
  listeners_.push_back(listener);
  const Reference<css::awt::XControl> c = control(name);
  if (action) Reference<css::awt::XButton>(c, UNO_QUERY_THROW)->addActionListener(listener.get());
  if (item) {
    if (Reference<css::awt::XListBox> list{c, UNO_QUERY}; list.is()) list->addItemListener(listener.get());
    if (Reference<css::awt::XRadioButton> radio{c, UNO_QUERY}; radio.is()) radio->addItemListener(listener.get());
  }
  if (text) Reference<css::awt::XTextComponent>(c, UNO_QUERY_THROW)->addTextListener(listener.get());
  Reference<css::awt::XWindow> window(c, UNO_QUERY_THROW);
  if (focus) window->addFocusListener(listener.get());
  if (mouse) window->addMouseListener(listener.get());
}

void DialogToolkit::View::listen_to_window() {
  rtl::Reference<Listener> listener(new Listener(this, std::string()));
  listeners_.push_back(listener);
  Reference<css::awt::XTopWindow>(parts_.dialog, UNO_QUERY_THROW)->addTopWindowListener(listener.get());
  // The peer's disposing reaches Listener::disposing and marks the view gone; the cast picks one
  // of the several event-listener bases that Listener inherits.
  Reference<css::lang::XComponent>(parts_.dialog->getPeer(), UNO_QUERY_THROW)
      ->addEventListener(static_cast<css::awt::XTopWindowListener*>(listener.get()));
}

void DialogToolkit::View::remake() {
  // The old listeners are cut off first, so events from the old dialog no longer reach the view.
  for (auto& l : std::exchange(listeners_, {})) l->detach();
  DialogParts fresh = make_dialog(toolkit_.context_, std::string());
  // The old dialog goes to the toolkit's released list and is disposed by the next close_all(),
  // not here.
  toolkit_.released_.push_back(std::exchange(parts_, std::move(fresh)).dialog);
  gone_ = false;
  placed_ = false;
  // build() makes and wires the new controls, then show_again() puts the last state back on them.
  build();
  show_again();
}

void DialogToolkit::View::let_go() {
  // Set first, so events raised while the dialog is hidden are ignored.
  unloading_ = true;
  for (auto& l : listeners_) l->detach();
  try {
    Reference<css::awt::XWindow>(parts_.dialog, UNO_QUERY_THROW)->setVisible(false);
  } catch (const css::uno::Exception&) {
  }
  toolkit_.release(this, parts_.dialog);
  // The view deletes itself: no member may be used after this, and the caller must drop its
  // pointer.
  delete this;
}

// ---- The consultation window --------------------------------------------------------

namespace {

// The tab strip: one toggle button per tab over a framed panel; the controls
// of a tab are the dialog's step tab + 1 (step 0: always shown).
constexpr char kTabPanel[] = "karpetak";
// A button's index in this array is its tab number, as state.tab and TabClick use it.
constexpr const char* kTabButtons[2] = {"karpetak_0", "karpetak_1"};
constexpr int kTabStripHeight = 345;  // twips
constexpr int kTabButtonWidth = 1800;

// The pictures of the navigation buttons and of the direction arrows, as
// characters of the window's font.
OUString picture_text(std::string_view name) {
  // Any name not listed here gets the arrow character.
  if (name == "cmdAurrekoEsaldira") return OUString(sal_Unicode(0x00AB));
  if (name == "cmdAurrekoHitzera") return OUString(sal_Unicode(0x2039));
  if (name == "cmdHurrengoHitzera") return OUString(sal_Unicode(0x203A));
  if (name == "cmdHurrengoEsaldira") return OUString(sal_Unicode(0x00BB));
  return OUString(sal_Unicode(0x2192));
}

// The direction lines' colours: the upper line (and the context tab's, as it
// starts) and the lower one.
constexpr qui::Colour kUpperColour{0, 0, 128};
constexpr qui::Colour kLowerColour{85, 85, 187};

// These labels get the bold direction font; those whose name contains "behe" get the lower colour.
bool is_direction_label(std::string_view name) {
  return name == "lblNorantzaEsaldiaEzk" || name == "lblNorantzaEsaldiaEsk" || name == "lblgoiezk" ||
         name == "lblgoiesk" || name == "lblbeheezk" || name == "lblbeheesk";
}

}  // namespace

class ConsultationDialog final : public DialogToolkit::View, public qui::ConsultationWindowView {
 public:
  ConsultationDialog(DialogToolkit& toolkit, DialogParts parts, qui::ConsultationWindowEvents& events)
      : View(toolkit, std::move(parts)), events_(events) {
    // The qualified call names this class's build, which makes the controls while the view is
    // being constructed.
    ConsultationDialog::build();
  }

  void render(const qui::ConsultationWindowState& state) override {
    // With the window gone, only the state is kept, so show_again() can replay it on the new
    // dialog.
    if (gone_) {
      state_ = state;
      return;
    }
    // Keeps the events that its own property changes cause away from the add-in; a UNO error
    // mid-render still records the state.
    rendering_ = true;
    try {
      render_state(state);
    } catch (const css::uno::Exception&) {
    }
    state_ = state;
    rendering_ = false;
  }
  void show_window() override {
    try {
      show();
    } catch (const css::uno::Exception&) {
    }
  }
  bool is_minimized() const override {
    try {
      Reference<css::awt::XTopWindow2> top(parts_.dialog->getPeer(), UNO_QUERY);
      return top.is() && top->getIsMinimized();
    } catch (const css::uno::Exception&) {
      return false;
    }
  }
  int text_width(std::string_view text) const override;
  void unload() override { let_go(); }

 protected:
  void on_event(const std::string& control, Event event, sal_Int32 value) override;
  void build() override {
    place_controls();
    wire();
  }
  void show_again() override {
    // Taking over the state's focus request makes the replay leave the focus alone.
    focus_request_ = state_.focus_request;
    const qui::ConsultationWindowState shown = state_;
    state_ = {};
    render(shown);
  }

 private:
  void place_controls();
  void wire();
  void render_state(const qui::ConsultationWindowState& state);
  void render_context_box(const qui::ContextBoxState& box);
  void render_list(std::string_view name, const qui::ListState& list);
  void double_clicked();

  qui::ConsultationWindowEvents& events_;
  qui::ConsultationWindowState state_;
  int focus_request_ = 0;
  bool double_press_ = false;
  bool deactivated_ = false;
  bool minimized_ = false;
  mutable Reference<css::awt::XFont> list_font_;
};

// Layout places are in twips. Places on a tab are relative to the tab panel and are shifted by its
// position; each control gets the Step of its surface (1 context tab, 2 consultation tab, 0 always
// shown).
void ConsultationDialog::place_controls() {
  const DialogUnits units(parts_.dialog);
  Reference<css::beans::XPropertySet> window = dialog_model();
  set(window, "Width", Any(units.x(qui::kConsultationClientWidth)));
  set(window, "Height", Any(units.y(qui::kConsultationClientHeight)));
  const qui::ControlPlace& tabs = *qui::find_place(kTabPanel);
  // The panel under the strip, then the strip's buttons.
  add_control(parts_, "com.sun.star.awt.UnoControlGroupBoxModel", kTabPanel,
              {units.x(tabs.left), units.y(tabs.top + kTabStripHeight), units.x(tabs.width),
               units.y(tabs.height - kTabStripHeight)});
  // The buttons sit side by side on top of the panel, e.g. tab 1's left edge is tabs.left + 1800
  // twips.
  for (int tab = 0; tab < 2; ++tab) {
    auto button = add_control(parts_, "com.sun.star.awt.UnoControlButtonModel", kTabButtons[tab],
                              {units.x(tabs.left + tab * kTabButtonWidth), units.y(tabs.top),
                               units.x(kTabButtonWidth), units.y(kTabStripHeight)});
    set(button, "Toggle", Any(true));
    set(button, "TabIndex", Any(sal_Int16(0)));
  }
  for (const qui::ControlPlace& p : qui::kConsultationLayout) {
    if (p.kind == qui::ControlKind::kTabs) continue;
    // E.g. a tab control at left 120 on a panel at left 240 lands at 360 twips in the window.
    const int left = p.surface == qui::Surface::kWindow ? p.left : tabs.left + p.left;
    const int top = p.surface == qui::Surface::kWindow ? p.top : tabs.top + p.top;
    const Box box{units.x(left), units.y(top), units.x(p.width), units.y(p.height)};
    const char* service = "com.sun.star.awt.UnoControlFixedTextModel";
    switch (p.kind) {
      case qui::ControlKind::kButton:
      case qui::ControlKind::kPictureButton:
        service = "com.sun.star.awt.UnoControlButtonModel";
        break;
      case qui::ControlKind::kRichText:
      case qui::ControlKind::kTextBox:
        service = "com.sun.star.awt.UnoControlEditModel";
        break;
      case qui::ControlKind::kDropDown:
      case qui::ControlKind::kListBox:
        service = "com.sun.star.awt.UnoControlListBoxModel";
        break;
      case qui::ControlKind::kOption:
        service = "com.sun.star.awt.UnoControlRadioButtonModel";
        break;
      default:
        break;
    }
    const bool list = p.kind == qui::ControlKind::kDropDown || p.kind == qui::ControlKind::kListBox;
    // Whether a list drops down is passed as shape, so it is set before the control is inserted.
    auto model = list ? add_control(parts_, service, p.name, box,
                                    {{"Dropdown", Any(p.kind == qui::ControlKind::kDropDown)}})
                      : add_control(parts_, service, p.name, box);
    set(model, "Step", Any(sal_Int32(p.surface == qui::Surface::kContextTab   ? 1
                                     : p.surface == qui::Surface::kConsultTab ? 2
                                                                                : 0)));
    set(model, "FontDescriptor", Any(font(qui::kWindowFontPoints, false)));
    // A negative tab index leaves the control without a TabIndex.
    if (p.tab_index >= 0) set(model, "TabIndex", Any(sal_Int16(p.tab_index)));
    switch (p.kind) {
      case qui::ControlKind::kPictureButton:
        set(model, "Label", Any(picture_text(p.name)));
        set(model, "FontDescriptor", Any(font(qui::kDirectionFontPoints, true)));
        break;
      case qui::ControlKind::kRichText:
        set(model, "MultiLine", Any(true));
        set(model, "ReadOnly", Any(true));
        set(model, "VScroll", Any(true));
        // The current word is shown selected, so the selection must show
        // while another control has the focus.
        set(model, "HideInactiveSelection", Any(false));
        break;
      case qui::ControlKind::kListBox:
        set(model, "MultiSelection", Any(false));
        break;
      case qui::ControlKind::kOption:
        set(model, "GroupName", Any(OUString("norantza")));
        break;
      case qui::ControlKind::kPicture:
        if (p.name == "imgTolmeda") {
          set(model, "Label", Any(OUString("Tolmeda EU/FR")));
          set(model, "FontDescriptor", Any(font(14, true)));
          set(model, "TextColor", Any(rgb(kUpperColour)));
        } else {
          set(model, "Label", Any(picture_text(p.name)));
          set(model, "Align", Any(sal_Int16(1)));
          set(model, "FontDescriptor", Any(font(14, true)));
          set(model, "TextColor",
              Any(rgb(p.name == "imgbehe" ? kLowerColour : kUpperColour)));
        }
        break;
      default:
        if (is_direction_label(p.name)) {
          set(model, "FontDescriptor", Any(font(qui::kDirectionFontPoints, true)));
          const bool lower = p.name.find("behe") != std::string_view::npos;
          set(model, "TextColor", Any(rgb(lower ? kLowerColour : kUpperColour)));
        }
        break;
    }
  }
  // Return in the typed word consults it, as the button does.
  set(model("cmdItzuli"), "DefaultButton", Any(true));
  // The dialog shows a step's controls when its step changes: set once the
  // controls are in, or both tabs' controls show at once.
  set(window, "Step", Any(sal_Int32(1)));
}

// Each kind listens only for what on_event handles: buttons for presses, lists and options for
// choices (the list box also for focus), text boxes for edits, the rich text for mouse
// double-clicks. The tab buttons listen for presses and focus.
void ConsultationDialog::wire() {
  for (const char* tab : kTabButtons) listen(tab, true, false, false, true, false);
  for (const qui::ControlPlace& p : qui::kConsultationLayout) {
    const std::string name(p.name);
    switch (p.kind) {
      case qui::ControlKind::kButton:
      case qui::ControlKind::kPictureButton:
        listen(name, true, false, false, false, false);
        break;
      case qui::ControlKind::kDropDown:
      case qui::ControlKind::kOption:
        listen(name, false, true, false, false, false);
        break;
      case qui::ControlKind::kListBox:
        listen(name, false, true, false, true, false);
        break;
      case qui::ControlKind::kTextBox:
        listen(name, false, false, true, false, false);
        break;
      case qui::ControlKind::kRichText:
        listen(name, false, false, false, false, true);
        break;
      default:
        break;
    }
  }
  listen_to_window();
}

void ConsultationDialog::on_event(const std::string& control, Event event, sal_Int32 value) {
  // Tab buttons are told apart by name before any other handling.
  const auto tab = std::find_if(std::begin(kTabButtons), std::end(kTabButtons),
                                [&](const char* t) { return control == t; });
  if (tab != std::end(kTabButtons)) {
    // Focus on either tab button is reported as focus on the tab panel.
    if (event == Event::kFocus) return events_.GotFocus(kTabPanel);
    const int index = static_cast<int>(tab - std::begin(kTabButtons));
    // A toggle button pressed again stays down: the strip shows the state.
    if (index == state_.tab) return render(state_);
    return events_.TabClick(index);
  }
  switch (event) {
    case Event::kAction:
      return events_.Click(control);
    case Event::kItem:
      // Only the option that turns on is reported, as a click; the item event of the one that
      // turns off is dropped.
      if (control == "optEusGaz" || control == "optGazEus") {
        if (value != 0) events_.Click(control);
        return;
      }
      // For a list, value is the selected index.
      return events_.Choose(control, value);
    case Event::kText: {
      // Reads the whole text after each change and sends it as UTF-8.
      Reference<css::awt::XTextComponent> box(this->control(control), UNO_QUERY_THROW);
      return events_.TextChange(control, utf8(box->getText()));
    }
    case Event::kFocus:
      return events_.GotFocus(control);
    case Event::kDoublePress:
      // Only noted here: the double-click is acted on at the release that follows, once the box
      // has selected the word.
      double_press_ = true;
      return;
    case Event::kRelease:
      if (std::exchange(double_press_, false)) double_clicked();
      return;
    case Event::kClosing:
      return events_.Closed();
    case Event::kMinimized:
      minimized_ = true;
      return events_.Minimized();
    case Event::kNormalized:
      // Restoring a window is reported as Paint only after it was minimized.
      if (std::exchange(minimized_, false)) events_.Paint();
      return;
    case Event::kDeactivated:
      deactivated_ = true;
      return;
    case Event::kActivated:
      // Coming back from the document: show the word at its selection again.
      if (std::exchange(deactivated_, false)) events_.Paint();
      return;
  }
}

// The box selected the word under the pointer: the add-in hears of the
// double-click, the caret at the word's start, then the word.
void ConsultationDialog::double_clicked() {
  // Converts the box's selection from UTF-16 units to code points, taking Min and Max in either
  // order. E.g. for "a", a two-unit character, " bc" and a selection 4..6, the offsets are [0, 1,
  // 3, 4, 5, 6], so start is 3 and end 5: SelChange(3, 0), then SelChange(3, 2).
  Reference<css::awt::XTextComponent> box(control("rtxtHitzaEtaIngurunea"), UNO_QUERY_THROW);
  const OUString text = box->getText();
  const css::awt::Selection s = box->getSelection();
  const auto offsets = utf16_offsets(text);
  const sal_Int32 start = code_point_index(offsets, std::min(s.Min, s.Max));
  const sal_Int32 end = code_point_index(offsets, std::max(s.Min, s.Max));
  events_.DblClick();
  events_.SelChange(start, 0);
  events_.SelChange(start, end - start);
}

void ConsultationDialog::render_state(const qui::ConsultationWindowState& state) {
  Reference<css::beans::XPropertySet> window = dialog_model();
  set_if_changed(window, "Title", ou(state.title));
  // Step 2 shows the consultation tab's controls and any other tab value shows Step 1.
  set_if_changed(window, "Step", sal_Int32(state.tab == 1 ? 2 : 1));
  for (int tab = 0; tab < 2; ++tab) {
    auto button = model(kTabButtons[tab]);
    set_if_changed(button, "Label", office_caption(state.tab_captions[tab]));
    set_if_changed(button, "State", sal_Int16(state.tab == tab ? 1 : 0));
  }
  for (const auto& [name, caption] : state.captions) {
    // Captions for names not in the layout are skipped.
    if (qui::find_place(name) != nullptr) set_if_changed(model(name), "Label", office_caption(caption));
  }
  for (const qui::ControlPlace& p : qui::kConsultationLayout) {
    if (p.kind == qui::ControlKind::kTabs) continue;
    const auto tip = state.tooltips.find(p.name);
    // A control with no tooltip in the state gets an empty HelpText, which clears one shown
    // before.
    set_if_changed(model(p.name), "HelpText", tip == state.tooltips.end() ? OUString() : ou(tip->second));
  }
  for (const char* name : {"lblNorantzaEsaldiaEzk", "lblNorantzaEsaldiaEsk"}) {
    set_if_changed(model(name), "TextColor", rgb(state.direction.colour));
  }
  set_if_changed(model("lblNorantzaEsaldiaEzk"), "Label", ou(state.direction.left));
  set_if_changed(model("lblNorantzaEsaldiaEsk"), "Label", ou(state.direction.right));
  set_if_changed(model("imgGeziaNorantza"), "TextColor",
                 rgb(state.direction.arrow == qui::kPictureArrowFrenchToBasque ? kLowerColour
                                                                                : kUpperColour));
  render_context_box(state.rtxtHitzaEtaIngurunea);
  render_list("cmbLema", state.cmbLema);
  render_list("cmbKategoria", state.cmbKategoria);
  render_list("lsbOrdainak", state.lsbOrdainak);
  set_if_changed(model("txtHitza"), "Text", ou(state.txtHitza));
  set_if_changed(model("optEusGaz"), "State", sal_Int16(state.optEusGaz ? 1 : 0));
  set_if_changed(model("optGazEus"), "State", sal_Int16(state.optEusGaz ? 0 : 1));
  set_if_changed(model("cmdItzuli"), "Enabled", state.cmdItzuli_enabled);
  // The focus moves only when the focus request changes, so repeated renders do not move it; the
  // tab panel's focus goes to the current tab's button, and an empty name moves nothing.
  if (state.focus_request != focus_request_) {
    focus_request_ = state.focus_request;
    const std::string focus = state.focus == kTabPanel ? kTabButtons[state.tab == 1 ? 1 : 0] : state.focus;
    if (!focus.empty()) Reference<css::awt::XWindow>(control(focus), UNO_QUERY_THROW)->setFocus();
  }
}

// The box shows the sentence plain; the office's dialog controls have no
// formatted text, so the current word is shown selected instead of blue and
// bold (the first marked span: the add-in marks one word).
void ConsultationDialog::render_context_box(const qui::ContextBoxState& box) {
  // Each '\r' is replaced by one space, so code point offsets match the add-in's. The selection is
  // set on every render, unlike the text: with no marked span the caret goes to 0; e.g. a
  // plain-ASCII span starting at 2 with length 3 selects 2..5.
  std::string text = box.text;
  // The paragraph mark shows as a space, so that offsets stay as they are.
  std::replace(text.begin(), text.end(), '\r', ' ');
  const OUString shown = ou(text);
  set_if_changed(model("rtxtHitzaEtaIngurunea"), "Text", shown);
  const auto offsets = utf16_offsets(shown);
  css::awt::Selection selection(0, 0);
  if (!box.marked.empty()) {
    const qui::TextSpan& span = box.marked.front();
    selection.Min = utf16_offset(offsets, span.start);
    // A span running past the text's end is clamped by utf16_offset to the end.
    selection.Max = utf16_offset(offsets, std::int64_t(span.start) + span.length);
  }
  Reference<css::awt::XTextComponent>(control("rtxtHitzaEtaIngurunea"), UNO_QUERY_THROW)->setSelection(selection);
}

void ConsultationDialog::render_list(std::string_view name, const qui::ListState& list) {
  auto props = model(name);
  Sequence<OUString> items(static_cast<sal_Int32>(list.items.size()));
  for (std::size_t i = 0; i < list.items.size(); ++i) items[static_cast<sal_Int32>(i)] = ou(list.items[i]);
  set_if_changed(props, "StringItemList", items);
  Sequence<sal_Int16> chosen;
  // A negative or out-of-range choice gives an empty selection.
  if (list.chosen >= 0 && list.chosen < static_cast<int>(list.items.size())) {
    chosen.realloc(1);
    chosen[0] = static_cast<sal_Int16>(list.chosen);
  }
  set_if_changed(props, "SelectedItems", chosen);
  set_if_changed(props, "Enabled", list.enabled);
}

int ConsultationDialog::text_width(std::string_view text) const {
  try {
    // The list's font is fetched once from its peer and kept. On any error the width falls back to
    // 7 per UTF-8 byte, e.g. 21 for "abc", so multibyte characters count more than once.
    if (!list_font_.is()) {
      Reference<css::awt::XDevice> device(control("lsbOrdainak")->getPeer(), UNO_QUERY_THROW);
      css::awt::FontDescriptor descriptor;
      model("lsbOrdainak")->getPropertyValue("FontDescriptor") >>= descriptor;
      list_font_ = device->getFont(descriptor);
    }
    if (list_font_.is()) return list_font_->getStringWidth(ou(text));
  } catch (const css::uno::Exception&) {
  }
  return static_cast<int>(text.size()) * 7;
}

// ---- The about window -----------------------------------------------------------------

class AboutDialog final : public DialogToolkit::View, public qui::AboutWindowView {
 public:
  AboutDialog(DialogToolkit& toolkit, DialogParts parts, const qui::AboutWindowContent& content,
              qui::AboutWindowEvents& events)
      : View(toolkit, std::move(parts)), events_(events), content_(content) {
    AboutDialog::build();
  }

  void show_window() override {
    try {
      show();
    } catch (const css::uno::Exception&) {
    }
  }
  void unload() override { let_go(); }

 protected:
  // The about window reports only its closing.
  void on_event(const std::string&, Event event, sal_Int32) override {
    if (event == Event::kClosing) events_.Closed();
  }
  // build() already shows all of the content, so after a remake there is nothing more to replay.
  void show_again() override {}
  // Sizes come in pixels, not twips. Each picture is loaded from "<images>/<key>.png"; when the
  // path cannot become a file URL, the image box stays empty.
  void build() override {
    const qui::AboutWindowContent& content = content_;
    set(dialog_model(), "Title", Any(ou(content.title)));
    const DialogUnits units(parts_.dialog);
    auto window = dialog_model();
    set(window, "Width", Any(units.x_from_pixels(content.width)));
    set(window, "Height", Any(units.y_from_pixels(content.height)));
    set(window, "BackgroundColor", Any(sal_Int32(0xFFFFFF)));
    const auto box = [&](int left, int top, int width, int height) {
      return Box{units.x_from_pixels(left), units.y_from_pixels(top), units.x_from_pixels(width),
                 units.y_from_pixels(height)};
    };
    for (const qui::AboutPicture& p : content.pictures) {
      auto image = add_control(parts_, "com.sun.star.awt.UnoControlImageControlModel", p.name,
                               box(p.left, p.top, p.width, p.height));
      set(image, "Border", Any(sal_Int16(0)));
      set(image, "BackgroundColor", Any(sal_Int32(0xFFFFFF)));
      set(image, "ScaleMode", Any(css::awt::ImageScaleMode::ISOTROPIC));
      // The picture the extension ships for the box, by its key.
      OUString url;
      const std::string path = toolkit_.images() + "/" + p.picture + ".png";
      if (osl::FileBase::getFileURLFromSystemPath(ou(path), url) == osl::FileBase::E_None) {
        set(image, "ImageURL", Any(url));
      }
    }
    for (const qui::AboutLabel& l : content.labels) {
      auto label = add_control(parts_, "com.sun.star.awt.UnoControlFixedTextModel", l.name,
                               box(l.left, l.top, l.width, l.height));
      css::awt::FontDescriptor f = font(l.font_points, l.bold);
      // The label's own font family replaces the window font that font() sets.
      f.Name = ou(l.font_family);
      set(label, "FontDescriptor", Any(f));
      set(label, "MultiLine", Any(true));
      set(label, "Label", Any(ou(l.text)));
      set(label, "BackgroundColor", Any(sal_Int32(0xFFFFFF)));
    }
    listen_to_window();
  }

 private:
  qui::AboutWindowEvents& events_;
  qui::AboutWindowContent content_;
};

// ---- The toolkit ------------------------------------------------------------------------

DialogToolkit::DialogToolkit(Reference<css::uno::XComponentContext> context, std::string images)
    : context_(std::move(context)), images_(std::move(images)) {}

// Disposes only the dialogs already handed back.
DialogToolkit::~DialogToolkit() { close_all(); }

qui::ConsultationWindowView* DialogToolkit::create_consultation_view(qui::ConsultationWindowEvents& events) {
  // Dialogs that views released earlier are disposed before a new one is made.
  close_all();
  DialogParts parts;
  try {
    parts = make_dialog(context_, std::string());
    // The view gets its own copy of the parts, so if its constructor throws the local parts can
    // still be disposed below.
    auto* view = new ConsultationDialog(*this, parts, events);
    consultation_ = view;
    return view;
  } catch (const css::uno::Exception&) {
    dispose(parts.dialog);
    return nullptr;  // the window runs without a view
  }
}

qui::AboutWindowView* DialogToolkit::create_about_view(const qui::AboutWindowContent& content,
                                                       qui::AboutWindowEvents& events) {
  close_all();
  DialogParts parts;
  try {
    parts = make_dialog(context_, content.title);
    auto* view = new AboutDialog(*this, parts, content, events);
    about_ = view;
    return view;
  } catch (const css::uno::Exception&) {
    dispose(parts.dialog);
    return nullptr;
  }
}

Reference<css::awt::XControl> DialogToolkit::consultation_dialog() const {
  return consultation_ ? consultation_->dialog() : nullptr;
}

Reference<css::awt::XControl> DialogToolkit::about_dialog() const { return about_ ? about_->dialog() : nullptr; }

// The dialog is queued for close_all() rather than disposed here; let_go() can be reached from
// inside one of its events.
void DialogToolkit::release(View* view, Reference<css::awt::XControl> dialog) {
  if (view == consultation_) consultation_ = nullptr;
  if (view == about_) about_ = nullptr;
  released_.push_back(std::move(dialog));
}

void DialogToolkit::close_all() {
  // The list is swapped out before disposing, so it is left empty even if the disposal is
  // reentered.
  for (auto& dialog : std::exchange(released_, {})) dispose(dialog);
}

}  // namespace office
