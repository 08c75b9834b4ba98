/*
 * Builds the consultation dialog from the layout table kConsultationLayout, keeps every control by
 * name in controls_, and shows whatever ConsultationWindowState the logic passes to render. The
 * constructor runs build and then connect_events, which needs the member pointers build has set.
 * Every signal, focus filter and window change goes through forward, which drops the event while
 * render is applying state or after unload, so changes made by the code are never reported back to
 * events_. render compares the new state with the last one shown (state_) to skip redrawing the
 * context box, the arrow and the equivalents list, and moves focus only when focus_request
 * changes. Offsets passed to and from the logic count code points, and are converted here to and
 * from Qt's UTF-16 positions.
 */
#include "addin/ui/qt/consultation_widget.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <vector>

#include "addin/ui/qt/pictures.h"
#include "addin/ui/window_layout.h"

namespace quorvane::ui::qt {
namespace {

// Uses the view's explicit size, so the view does not need to end in a null character.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// UTF-16 position of each code point of `text`, and one past the end.
std::vector<int> utf16_positions(const QString& text) {
  std::vector<int> positions;
  // There is at most one entry per UTF-16 unit, plus the end mark.
  positions.reserve(static_cast<std::size_t>(text.size()) + 1);
  for (int i = 0; i < text.size(); ++i) {
    // Skipping low surrogates leaves one entry per code point. For "a", a surrogate pair, then "b"
    // (UTF-16 size 4, with the pair at 1 and 2), this gives 0, 1 and 3, and the end mark 4
    // follows.
    if (!text.at(i).isLowSurrogate()) positions.push_back(i);
  }
  positions.push_back(static_cast<int>(text.size()));
  return positions;
}

// The code point at a UTF-16 position.
int code_point_index(const QString& text, int position) {
  const auto positions = utf16_positions(text);
  // The index of the first entry not below `position` is the number of code points before it. With
  // {0, 1, 3, 4}, position 3 gives 2, and position 2 (inside the pair) also gives 2. The table is
  // rebuilt on every call.
  return static_cast<int>(std::lower_bound(positions.begin(), positions.end(), position) - positions.begin());
}

QColor colour(Colour c) { return QColor(c.red, c.green, c.blue); }

QFont window_font(double points, bool bold = false) {
  QFont font(kWindowFont);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Every name other than the three checked here gets the next-sentence picture.
const char* picture_of(std::string_view button) {
  if (button == "cmdAurrekoEsaldira") return kPicturePreviousSentence;
  if (button == "cmdAurrekoHitzera") return kPicturePreviousWord;
  if (button == "cmdHurrengoHitzera") return kPictureNextWord;
  return kPictureNextSentence;
}

}  // namespace

void ContextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs first, so that the word selection made by the double-click exists before
  // it is read.
  QTextEdit::mouseDoubleClickEvent(event);
  const QTextCursor cursor = textCursor();
  const QString text = toPlainText();
  const int start = code_point_index(text, cursor.selectionStart());
  const int end = code_point_index(text, cursor.selectionEnd());
  // Both ends are converted to code points, and the length is their difference. Double-clicking
  // the "b" in "a", pair, "b" selects UTF-16 positions 3 to 4, which are reported as start 2 and
  // length 1.
  emit word_double_clicked(start, end - start);
}

ConsultationWidget::ConsultationWidget(ConsultationWindowEvents& events) : events_(events) {
  setObjectName("frmInformazioGehiago");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing only hides the window. It is deleted through unload's deleteLater.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setModal(false);
  setWindowIcon(window_icon());
  setFont(window_font(kWindowFontPoints));
  // The size comes from the layout's client size and is fixed, so the control positions from the
  // layout always fit.
  setFixedSize(to_pixels(kConsultationClientWidth), to_pixels(kConsultationClientHeight));
  // connect_events must come after build, because it uses the pointers that build sets.
  build();
  connect_events();
}

void ConsultationWidget::place(QWidget* widget, std::string_view name) {
  const ControlPlace* p = find_place(name);
  widget->setObjectName(q(name));
  // The name is registered even when the layout has no place for it, and such a widget keeps its
  // default geometry. A repeated name replaces the earlier entry.
  controls_.insert(q(name), widget);
  if (p == nullptr) return;
  widget->setGeometry(to_pixels(p->left), to_pixels(p->top), to_pixels(p->width), to_pixels(p->height));
}

void ConsultationWidget::build() {
  // karpetak: the tab strip on top of a framed panel; both pages share the
  // tab control's origin, as the layout's positions do.
  const ControlPlace& tabs = *find_place("karpetak");
  const QRect tab_rect(to_pixels(tabs.left), to_pixels(tabs.top), to_pixels(tabs.width), to_pixels(tabs.height));
  karpetak_ = new QTabBar(this);
  karpetak_->setObjectName("karpetak");
  karpetak_->addTab("E&saldia aztertu");
  karpetak_->addTab("Ko&ntsultatu");
  karpetak_->setDrawBase(false);
  karpetak_->setUsesScrollButtons(false);
  karpetak_->setExpanding(false);
  karpetak_->move(tab_rect.topLeft());
  karpetak_->adjustSize();
  controls_.insert("karpetak", karpetak_);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  // The panel starts one pixel above the bottom of the tab strip, so the strip's lower edge covers
  // the panel's top border.
  const int strip = karpetak_->sizeHint().height();
  panel->setGeometry(tab_rect.adjusted(0, strip - 1, 0, 0));
  context_page_ = new QWidget(this);
  consult_page_ = new QWidget(this);
  // Both pages cover the whole tab rectangle and only one is shown at a time.
  for (QWidget* page : {context_page_, consult_page_}) page->setGeometry(tab_rect);
  // Positions inside a page count from the tab control's corner.
  const auto page_of = [&](Surface surface) -> QWidget* {
    // Controls on any other surface are placed directly on the dialog.
    return surface == Surface::kContextTab ? context_page_ : surface == Surface::kConsultTab ? consult_page_ : this;
  };

  for (const ControlPlace& p : kConsultationLayout) {
    // The tab control was already built above, so layout entries for it are skipped.
    if (p.kind == ControlKind::kTabs) continue;
    QWidget* parent = page_of(p.surface);
    QWidget* widget = nullptr;
    switch (p.kind) {
      case ControlKind::kPictureButton: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        // The icon is 6 pixels smaller than the button in each direction, which leaves a 3-pixel
        // margin on every side.
        button->setIconSize(QSize(to_pixels(p.width) - 6, to_pixels(p.height) - 6));
        button->setIcon(QIcon(picture(picture_of(p.name), button->iconSize())));
        widget = button;
        break;
      }
      case ControlKind::kButton: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        widget = button;
        break;
      }
      case ControlKind::kLabel: {
        auto* label = new QLabel(parent);
        widget = label;
        break;
      }
      case ControlKind::kRichText:
        // context_box_, lsbOrdainak_ and txtHitza_ each hold the last control of their kind in the
        // layout, so the layout should contain one of each.
        context_box_ = new ContextBox(parent);
        context_box_->setReadOnly(true);
        context_box_->setFont(window_font(kWindowFontPoints));
        context_box_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        widget = context_box_;
        break;
      case ControlKind::kDropDown: {
        auto* box = new QComboBox(parent);
        box->setEditable(false);
        widget = box;
        break;
      }
      case ControlKind::kListBox:
        lsbOrdainak_ = new QListWidget(parent);
        lsbOrdainak_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        lsbOrdainak_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        lsbOrdainak_->setTextElideMode(Qt::ElideNone);
        widget = lsbOrdainak_;
        break;
      case ControlKind::kTextBox:
        txtHitza_ = new QLineEdit(parent);
        widget = txtHitza_;
        break;
      case ControlKind::kOption:
        widget = new QRadioButton(parent);
        break;
      case ControlKind::kPicture: {
        auto* image = new QLabel(parent);
        const QSize size(to_pixels(p.width), to_pixels(p.height));
        // Pictures are chosen by name. A picture place with any other name stays an empty label
        // until code elsewhere gives it a pixmap, as render does for imgGeziaNorantza.
        if (p.name == "imgTolmeda") image->setPixmap(picture(kPictureLogo, size));
        if (p.name == "imggoi") image->setPixmap(picture(kPictureArrowBasqueToFrench, size));
        if (p.name == "imgbehe") image->setPixmap(picture(kPictureArrowFrenchToBasque, size));
        widget = image;
        break;
      }
      case ControlKind::kTabs:
        break;
    }
    place(widget, p.name);
  }
  // These lookups use the object names set by place, and the results are used without a check, so
  // the layout must contain each of these names.
  cmbLema_ = findChild<QComboBox*>("cmbLema");
  cmbKategoria_ = findChild<QComboBox*>("cmbKategoria");
  optEusGaz_ = findChild<QRadioButton*>("optEusGaz");
  optGazEus_ = findChild<QRadioButton*>("optGazEus");
  // One option of the pair is checked before the first render sets them.
  optEusGaz_->setChecked(true);

  // Access keys of labels go to the control beside them.
  const std::pair<const char*, QWidget*> buddies[] = {
      {"lblHitza", txtHitza_}, {"lblLema", cmbLema_}, {"lblKategoria", cmbKategoria_}, {"lblOrdainak", lsbOrdainak_}};
  // setBuddy makes a label's & access key move focus to the control beside it. Each label must
  // exist in the layout.
  for (const auto& [label, buddy] : buddies) findChild<QLabel*>(label)->setBuddy(buddy);
  // The direction labels: bold, in the colour of their direction.
  for (const char* name : {"lblNorantzaEsaldiaEzk", "lblNorantzaEsaldiaEsk", "lblgoiezk", "lblgoiesk", "lblbeheezk",
                           "lblbeheesk"}) {
    auto* label = findChild<QLabel*>(name);
    label->setFont(window_font(kDirectionFontPoints, true));
    label->setTextFormat(Qt::PlainText);
    // A name containing "behe" gets the second colour and every other name gets the first. For
    // example, "lblbeheesk" gets the second and "lblgoiesk" the first. render later recolours the
    // two lblNorantzaEsaldia labels from state.direction.colour.
    const bool upper = std::string_view(name).find("behe") == std::string_view::npos;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour(upper ? Colour{0, 0, 128} : Colour{85, 85, 187}));
    label->setPalette(palette);
  }
  // The default button is pressed by Enter in the dialog.
  findChild<QPushButton*>("cmdItzuli")->setDefault(true);

  // The focus chain follows the layout's tab indexes.
  std::vector<const ControlPlace*> order;
  for (const ControlPlace& p : kConsultationLayout) {
    // Entries with a negative tab_index are left out of the focus chain.
    if (p.tab_index >= 0) order.push_back(&p);
  }
  // std::sort is not stable, so entries that share a tab_index end up in an unspecified order.
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab_index < b->tab_index; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Pairing each entry with the one before it chains focus through the whole sorted list.
    setTabOrder(controls_.value(q(order[i - 1]->name)), controls_.value(q(order[i]->name)));
  }
  // The context page shows first, and render later picks the page from state.tab.
  consult_page_->hide();
  // The strip stays above the pages, which share its corner.
  karpetak_->raise();
}

template <typename Forward>
void ConsultationWidget::forward(Forward&& f) {
  // Events arriving during render or after unload are dropped. Without this, changes made by
  // render would come back to the logic as user actions.
  if (!rendering_ && !unloading_) f();
}

void ConsultationWidget::connect_events() {
  // Every push button, including the picture buttons, reports its click by object name. The name
  // is copied into the lambda, so the lambda does not refer to the button's QString.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const std::string name = button->objectName().toStdString();
    connect(button, &QPushButton::clicked, this, [this, name] { forward([&] { events_.Click(name); }); });
  }
  // clicked fires only on user activation, not on setChecked, so render's changes to the options
  // are never reported from here.
  for (QRadioButton* option : {optEusGaz_, optGazEus_}) {
    const std::string name = option->objectName().toStdString();
    connect(option, &QRadioButton::clicked, this, [this, name] { forward([&] { events_.Click(name); }); });
  }
  // activated fires only for a user's choice, unlike setCurrentIndex in render_list.
  connect(cmbLema_, &QComboBox::activated, this, [this](int i) { forward([&] { events_.Choose("cmbLema", i); }); });
  connect(cmbKategoria_, &QComboBox::activated, this,
          [this](int i) { forward([&] { events_.Choose("cmbKategoria", i); }); });
  // currentRowChanged also fires when the row is changed in code. render blocks it with a
  // QSignalBlocker and the rendering_ flag.
  connect(lsbOrdainak_, &QListWidget::currentRowChanged, this,
          [this](int row) { forward([&] { events_.Choose("lsbOrdainak", row); }); });
  // textEdited fires only for typing, not for the setText in render.
  connect(txtHitza_, &QLineEdit::textEdited, this, [this](const QString& text) {
    forward([&] { events_.TextChange("txtHitza", text.toStdString()); });
  });
  connect(txtHitza_, &QLineEdit::returnPressed, this, [this] {
    // Enter in the word box counts as a cmdItzuli click only when the last rendered state enables
    // that button.
    if (state_.cmdItzuli_enabled) forward([&] { events_.Click("cmdItzuli"); });
  });
  connect(karpetak_, &QTabBar::currentChanged, this, [this](int tab) { forward([&] { events_.TabClick(tab); }); });
  connect(context_box_, &ContextBox::word_double_clicked, this, [this](int start, int length) {
    forward([&] {
      // A double-click is reported as DblClick followed by two SelChange calls: first an empty
      // selection at the word's start, then the word's span.
      events_.DblClick();
      // As the rich-text box tells it: the caret at the word, then the word.
      events_.SelChange(start, 0);
      events_.SelChange(start, length);
    });
  });
  // The filter reports focus arriving at the equivalents list and the tab strip, which have no
  // focus signal of their own.
  lsbOrdainak_->installEventFilter(this);
  karpetak_->installEventFilter(this);
}

bool ConsultationWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == lsbOrdainak_) forward([&] { events_.GotFocus("lsbOrdainak"); });
    if (watched == karpetak_) forward([&] { events_.GotFocus("karpetak"); });
  }
  // The base result is returned, so focus events still reach the watched widgets.
  return QDialog::eventFilter(watched, event);
}

void ConsultationWidget::render(const ConsultationWindowState& state) {
  rendering_ = true;
  // The blocker keeps setCurrentIndex below from emitting currentChanged, until the end of this
  // function.
  const QSignalBlocker block_tabs(karpetak_);
  setWindowTitle(q(state.title));
  // tab_captions must have an entry for both tabs.
  for (int tab = 0; tab < 2; ++tab) karpetak_->setTabText(tab, q(state.tab_captions[tab]));
  // Captions change width, so the strip is resized to fit them.
  karpetak_->resize(karpetak_->sizeHint());
  karpetak_->setCurrentIndex(state.tab);
  // Any tab value other than 1 shows the context page.
  context_page_->setVisible(state.tab != 1);
  consult_page_->setVisible(state.tab == 1);

  for (const auto& [name, caption] : state.captions) {
    QWidget* widget = controls_.value(q(name));
    // Captions apply only to labels and push buttons. A name missing from controls_ gives null,
    // and qobject_cast of null gives null, so such a name is skipped.
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(q(caption));
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(q(caption));
  }
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
    const auto tip = state.tooltips.find(it.key().toStdString());
    // Each control's tooltip is reset, and cleared when the state has none, so a tooltip from an
    // earlier state does not stay.
    it.value()->setToolTip(tip == state.tooltips.end() ? QString() : q(tip->second));
  }
  auto* left = findChild<QLabel*>("lblNorantzaEsaldiaEzk");
  auto* right = findChild<QLabel*>("lblNorantzaEsaldiaEsk");
  for (QLabel* label : {left, right}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour(state.direction.colour));
    label->setPalette(palette);
  }
  left->setText(q(state.direction.left));
  right->setText(q(state.direction.right));
  auto* arrow = findChild<QLabel*>("imgGeziaNorantza");
  // This compares with state_, which still holds the previous state, so the arrow is redrawn only
  // when its key changes or on the first render, when the pixmap is null.
  if (state.direction.arrow != state_.direction.arrow || arrow->pixmap().isNull()) {
    arrow->setPixmap(picture(state.direction.arrow, arrow->size()));
  }

  // These calls also compare against state_, so they must run before state_ is replaced below.
  render_context_box(state.rtxtHitzaEtaIngurunea);
  render_list(cmbLema_, state.cmbLema);
  render_list(cmbKategoria_, state.cmbKategoria);
  render_equivalents(state.lsbOrdainak, state.horizontal_extent);

  {
    const QSignalBlocker block_word(txtHitza_);
    // The text is set only when it differs, so the caret does not jump to the end while the user
    // types.
    if (txtHitza_->text() != q(state.txtHitza)) txtHitza_->setText(q(state.txtHitza));
    optEusGaz_->setChecked(state.optEusGaz);
    optGazEus_->setChecked(!state.optEusGaz);
    findChild<QPushButton*>("cmdItzuli")->setEnabled(state.cmdItzuli_enabled);
  }
  // Focus moves only when the logic raises focus_request, so repeated renders do not take focus
  // away from the user.
  const bool move_focus = state.focus_request != focus_request_;
  focus_request_ = state.focus_request;
  state_ = state;
  if (move_focus) {
    // This runs while rendering_ is still true, so the FocusIn it causes on lsbOrdainak or
    // karpetak is not reported.
    if (QWidget* widget = controls_.value(q(state.focus))) widget->setFocus(Qt::OtherFocusReason);
  }
  rendering_ = false;
}

void ConsultationWidget::render_context_box(const ContextBoxState& box) {
  // The box is skipped only when it is unchanged and already shows text, so the first render
  // always fills it.
  if (box == state_.rtxtHitzaEtaIngurunea && !context_box_->toPlainText().isEmpty()) return;
  QString text = q(box.text);
  // The paragraph mark shows as a space, so that offsets stay as they are.
  text.replace(QChar('\r'), QChar(' '));
  const QSignalBlocker block(context_box_);
  // Unmarked text is black and not bold, whatever the cursor carried.
  context_box_->setCurrentCharFormat(QTextCharFormat());
  context_box_->setPlainText(text);
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  plain.setFontWeight(QFont::Normal);
  QTextCursor all(context_box_->document());
  all.select(QTextCursor::Document);
  // All text is reset to plain first, so marks from the previous text do not carry over.
  all.setCharFormat(plain);
  const auto positions = utf16_positions(text);
  const auto at = [&](std::int32_t index) {
    // `at` clamps a code-point index into [0, count] before mapping it to UTF-16. The 64-bit clamp
    // covers start plus length overflowing an int. For "abc" ({0, 1, 2, 3}), start 1 and length 5
    // give positions 1 and 3, so only "bc" is marked.
    return positions[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, std::int64_t(positions.size()) - 1))];
  };
  QTextCharFormat marked;
  marked.setForeground(QColor(0, 0, 255));
  marked.setFontWeight(QFont::Bold);
  for (const TextSpan& span : box.marked) {
    QTextCursor cursor(context_box_->document());
    cursor.setPosition(at(span.start));
    cursor.setPosition(at(static_cast<std::int64_t>(span.start) + span.length), QTextCursor::KeepAnchor);
    // Merging keeps the plain format's other properties and changes only colour and weight.
    cursor.mergeCharFormat(marked);
  }
  QTextCursor home(context_box_->document());
  // Putting the caret at the start, with no selection, shows the text from its top.
  context_box_->setTextCursor(home);
}

void ConsultationWidget::render_list(QComboBox* box, const ListState& list) {
  const QSignalBlocker block(box);
  QStringList items;
  for (const auto& item : list.items) items << q(item);
  // The items are rebuilt only when their texts differ, so an unchanged list keeps its state.
  bool same = box->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = box->itemText(i) == items[i];
  if (!same) {
    box->clear();
    box->addItems(items);
  }
  box->setCurrentIndex(list.chosen);
  box->setEnabled(list.enabled);
}

void ConsultationWidget::render_equivalents(const ListState& list, int extent) {
  const QSignalBlocker block(lsbOrdainak_);
  // The list is rebuilt when the items, the row count or the extent differ from the last render.
  // The count check also covers the first render, when state_ is default.
  if (list.items != state_.lsbOrdainak.items || lsbOrdainak_->count() != static_cast<int>(list.items.size()) ||
      extent != state_.horizontal_extent) {
    lsbOrdainak_->clear();
    // The horizontal extent is the scroll range: every line is as wide as
    // the extent, or as the list when there is none.
    const int height = QFontMetrics(lsbOrdainak_->font()).height() + 2;
    for (const auto& line : list.items) {
      auto* item = new QListWidgetItem(q(line), lsbOrdainak_);
      // Every row is as wide as the extent, so the extent sets the horizontal scroll range, which
      // is scrolled per pixel.
      item->setSizeHint(QSize(extent, height));
    }
  }
  lsbOrdainak_->setCurrentRow(list.chosen);
  lsbOrdainak_->setEnabled(list.enabled);
}

void ConsultationWidget::show_window() {
  // Centring happens only on the first show, so later positions set by the user are kept.
  if (!centred_) {
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      // Centring uses the primary screen's available area and is skipped when there is no screen.
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  was_minimized_ = false;
  show();
  raise();
  activateWindow();
}

bool ConsultationWidget::is_minimized() const { return isMinimized(); }

int ConsultationWidget::text_width(std::string_view text) const {
  // Widths are measured in the equivalents list's font, which is the font its lines are drawn in.
  return QFontMetrics(lsbOrdainak_->font()).horizontalAdvance(q(text));
}

void ConsultationWidget::unload() {
  // Set before hiding, so the close and deactivation events that follow are not forwarded.
  // deleteLater defers the deletion to the event loop, so the object outlives the current call.
  unloading_ = true;
  hide();
  deleteLater();
}

void ConsultationWidget::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) {
      was_minimized_ = true;
      // Minimizing is reported once per state change, and the flag remembers it so that a later
      // restore is reported as Paint.
      forward([&] { events_.Minimized(); });
    } else if (was_minimized_) {
      was_minimized_ = false;
      // Paint is sent only for a return from minimized, not for other state changes.
      forward([&] { events_.Paint(); });
    }
  } else if (event->type() == QEvent::ActivationChange) {
    // Coming back to the window after working in the document: it shows the
    // word at the document's selection again.
    if (!isActiveWindow()) {
      // Paint is sent on reactivation only after the window has lost activation, so the first
      // activation sends nothing.
      deactivated_ = true;
    } else if (deactivated_) {
      deactivated_ = false;
      forward([&] { events_.Paint(); });
    }
  }
}

void ConsultationWidget::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  // Closed is reported after the base handling. After unload it is dropped.
  forward([&] { events_.Closed(); });
}

// Escape, or any other reject, is reported as a cmdAdos click. The base reject is not called, so
// the dialog stays open until the logic acts.
void ConsultationWidget::reject() { forward([&] { events_.Click("cmdAdos"); }); }

}  // namespace quorvane::ui::qt
