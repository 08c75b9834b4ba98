#include "desktop/command_bars_view.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>

#include "platform/host/errors.h"
#include "platform/host/names.h"
#include "platform/runtime_error.h"

namespace tolmeda::desktop {

namespace ph = platform::host;

QIcon face_icon(std::int32_t face_id) {
  // The built-in images the add-in and its template use; any other number
  // gets a plain picture, so that a control with an image still shows one.
  QStyle* style = QApplication::style();
  switch (face_id) {
    case 0:
      return {};
    case 463:  // a notice in the popup
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 1019:  // the dictionary is not loaded
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 487:  // more information: the consultation window
      return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 984:  // about
      return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// What a control shows, for telling whether the window must change.
void describe(ph::Control& c, std::string& out) {
  const bool popup = c.Type() == ph::ControlType::kPopup;
  out += popup ? "P" : "B";
  out += '\x1f' + c.Caption() + '\x1f' + c.Tag() + '\x1f' + c.OnAction();
  out += c.BeginGroup() ? "\x1fG" : "\x1f-";
  if (!popup) out += '\x1f' + std::to_string(c.FaceId());
  out += '\x1e';
}

}  // namespace

struct CommandBarsView::Built {
  // Owns the actions made for host controls on the window's own menus and
  // toolbars and on toolbars; deleting one takes it off every widget.
  std::unique_ptr<QObject> actions = std::make_unique<QObject>();
  // Menus and toolbars made for the host.
  std::vector<QPointer<QWidget>> widgets;
  std::map<std::string, QPointer<QToolBar>> toolbars;
  std::map<std::string, std::map<std::string, QPointer<QMenu>>> popups;

  ~Built() {
    actions.reset();
    for (const auto& w : widgets) delete w.data();
  }
};

CommandBarsView::CommandBarsView(hostsim::Host& host, QMainWindow& window)
    : QObject(&window), host_(host), window_(window), built_(std::make_unique<Built>()) {}

CommandBarsView::~CommandBarsView() = default;

void CommandBarsView::add_own_menu(QMenu* menu) { own_menus_.emplace_back(menu); }

void CommandBarsView::add_own_toolbar(QToolBar* toolbar) { own_toolbars_.emplace_back(toolbar); }

std::string CommandBarsView::layout_signature() const {
  // What shows without opening anything: every bar's own controls, and on
  // the menu bar also what its menus hold (the window's own menus show it).
  std::string out;
  auto bars = host_.application()->CommandBars();
  for (const std::string& name : host_.command_bar_names()) {
    out += name + '\x1d';
    auto controls = bars->Item(name)->Controls();
    const bool menu_bar = ph::same_name(name, hostsim::kMenuBarCommandBar);
    for (std::int32_t i = 1; i <= controls->Count(); ++i) {
      auto c = controls->Item(i);
      describe(*c, out);
      if (menu_bar && c->Type() == ph::ControlType::kPopup) {
        auto inner = c->Controls();
        for (std::int32_t k = 1; k <= inner->Count(); ++k) describe(*inner->Item(k), out);
        out += '\x1d';
      }
    }
  }
  return out;
}

void CommandBarsView::schedule_refresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    refresh_pending_ = false;
    refresh();
  });
}

void CommandBarsView::refresh() {
  // An open menu may be one of those a rebuild would delete under it.
  if (QApplication::activePopupWidget() != nullptr || running_ > 0) {
    QTimer::singleShot(50, this, &CommandBarsView::schedule_refresh);
    return;
  }
  std::string signature;
  try {
    signature = layout_signature();
  } catch (const platform::RuntimeError&) {
    return;  // a bar went while it was read: the change that did it asks again
  }
  if (signature == shown_signature_) return;
  shown_signature_ = signature;
  rebuild();
}

void CommandBarsView::rebuild() {
  window_.menuBar()->clear();
  built_.reset();
  built_ = std::make_unique<Built>();
  try {
    build_menu_bar(*built_);
    build_toolbars(*built_);
  } catch (const platform::RuntimeError&) {
    shown_signature_.clear();  // shown in part: the next change rebuilds
  }
}

void CommandBarsView::build_menu_bar(Built& built) {
  QMenuBar* menu_bar = window_.menuBar();
  std::vector<QPointer<QMenu>> unused = own_menus_;
  auto controls = host_.application()->CommandBars()->Item(hostsim::kMenuBarCommandBar)->Controls();
  for (std::int32_t i = 1; i <= controls->Count(); ++i) {
    auto c = controls->Item(i);
    const bool popup = c->Type() == ph::ControlType::kPopup;
    auto own = std::find_if(unused.begin(), unused.end(), [&](const QPointer<QMenu>& m) {
      return m && ph::same_name(m->title().toStdString(), c->Caption());
    });
    if (own != unused.end()) {
      QMenu* menu = *own;
      unused.erase(own);
      if (popup) {
        auto inner = c->Controls();
        for (std::int32_t k = 1; k <= inner->Count(); ++k) add_control(menu, inner->Item(k), k == 1, built.actions.get(), &built);
      }
      menu_bar->addMenu(menu);
      continue;
    }
    // The host's own empty menus stay hidden: the window has no use for them.
    if (popup && c->Controls()->Count() == 0 && c->OnAction().empty()) continue;
    add_control(menu_bar, c, false, built.actions.get(), &built);
  }
  for (const auto& menu : unused) {
    if (menu) menu_bar->addMenu(menu);
  }
}

void CommandBarsView::build_toolbars(Built& built) {
  auto bars = host_.application()->CommandBars();
  bool first_made = false;
  for (const std::string& name : host_.command_bar_names()) {
    if (ph::same_name(name, hostsim::kMenuBarCommandBar)) continue;
    auto controls = bars->Item(name)->Controls();
    auto own = std::find_if(own_toolbars_.begin(), own_toolbars_.end(), [&](const QPointer<QToolBar>& t) {
      return t && ph::same_name(t->objectName().toStdString(), name);
    });
    QToolBar* toolbar = own != own_toolbars_.end() ? own->data() : nullptr;
    if (toolbar == nullptr) {
      if (controls->Count() == 0) continue;
      toolbar = new QToolBar(text_of(name), &window_);
      toolbar->setObjectName(text_of(name));
      window_.addToolBar(toolbar);
      // The add-ins' toolbars get a row of their own below the window's.
      if (!first_made) window_.insertToolBarBreak(toolbar);
      first_made = true;
      built.widgets.emplace_back(toolbar);
    }
    built.toolbars[name] = toolbar;
    for (std::int32_t i = 1; i <= controls->Count(); ++i) {
      // The window's own toolbar keeps its tools apart from the host's.
      add_control(toolbar, controls->Item(i), i == 1 && toolbar->actions().isEmpty(), built.actions.get(), &built);
    }
    for (QAction* action : toolbar->actions()) {
      if (action->menu() == nullptr) continue;
      if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
        button->setPopupMode(QToolButton::InstantPopup);
      }
      built.popups[name][action->property(kTagProperty).toString().toStdString()] = action->menu();
    }
  }
}

// Adds one host control to a menu bar, menu or toolbar: a group start draws
// a line before it, unless it comes first.  (A menu keeps the line of its
// first control too, so that it holds what the host's pop-up holds; a menu
// draws no line at its top.)  A pop-up becomes a menu that runs the pop-up's
// macro and fills itself each time it opens.
void CommandBarsView::add_control(QWidget* into, const std::shared_ptr<ph::Control>& control, bool first,
                                  QObject* owner, Built* built) {
  const bool line_kept = qobject_cast<QMenu*>(into) != nullptr || (!first && !into->actions().isEmpty());
  if (control->BeginGroup() && line_kept) {
    auto* line = new QAction(owner);
    line->setSeparator(true);
    into->addAction(line);
  }
  const QString caption = text_of(control->Caption());
  QAction* action = nullptr;
  if (control->Type() == ph::ControlType::kPopup) {
    auto* menu = new QMenu(caption, built != nullptr ? static_cast<QWidget*>(&window_) : into);
    if (built != nullptr) built->widgets.emplace_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, control] { open(menu, control); });
    // A pop-up in a menu shows what it holds now; one on a bar is filled
    // by its macro when it opens.
    if (built == nullptr) fill(menu, control);
    action = menu->menuAction();
  } else {
    const std::int32_t face = control->FaceId();
    action = new QAction(face_icon(face), caption, owner);
    action->setProperty(kFaceProperty, face);
    connect(action, &QAction::triggered, this, [this, control] {
      try {
        run(*control);
      } catch (const platform::RuntimeError&) {
        // The control went away while its menu was open.
      }
    });
  }
  action->setProperty(kTagProperty, text_of(control->Tag()));
  into->addAction(action);
}

void CommandBarsView::fill(QMenu* menu, const std::shared_ptr<ph::Control>& popup) {
  for (QMenu* child : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  menu->clear();
  auto controls = popup->Controls();
  for (std::int32_t i = 1; i <= controls->Count(); ++i) add_control(menu, controls->Item(i), i == 1, menu, nullptr);
}

void CommandBarsView::open(QMenu* menu, const std::shared_ptr<ph::Control>& popup) {
  try {
    if (!popup->OnAction().empty()) run(*popup);
    fill(menu, popup);
  } catch (const platform::RuntimeError&) {
    // The pop-up was deleted (its template unloaded): nothing to show.
    menu->clear();
    schedule_refresh();
  }
}

void CommandBarsView::run(ph::Control& control) {
  const std::string macro = control.OnAction();
  ++running_;
  const hostsim::MacroResult result = host_.click(control);
  --running_;
  if (!result.ok) {
    emit macro_failed(tr("The macro %1 failed: %2 %3: %4")
                          .arg(text_of(macro))
                          .arg(result.number)
                          .arg(text_of(result.source), text_of(result.description)));
  }
}

QToolBar* CommandBarsView::toolbar(const std::string& bar) const {
  for (const auto& [name, toolbar] : built_->toolbars) {
    if (ph::same_name(name, bar)) return toolbar;
  }
  return nullptr;
}

QMenu* CommandBarsView::popup_menu(const std::string& bar, const std::string& tag) const {
  for (const auto& [name, popups] : built_->popups) {
    if (!ph::same_name(name, bar)) continue;
    auto it = popups.find(tag);
    return it != popups.end() ? it->second.data() : nullptr;
  }
  return nullptr;
}

}  // namespace tolmeda::desktop
