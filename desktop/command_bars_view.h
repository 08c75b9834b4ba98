// The host's command bars on the window: the host's "Menu Bar" as the menu
// bar, every other bar as a toolbar.  The window's own menus and toolbars
// stand for the host's bars of the same name (a menu by its caption) and get
// the controls that templates add to those bars after their own.  A pop-up
// runs its macro each time it opens and then shows the controls it holds at
// that moment, as the host's pop-ups do: sub-menus for pop-ups, separators
// for group starts, built-in images for FaceId.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/host.h"

class QMainWindow;
class QMenu;
class QToolBar;
class QAction;

namespace tolmeda::desktop {

// Names of the properties every action made from a host control carries.
inline constexpr char kTagProperty[] = "tolmeda_tag";
inline constexpr char kFaceProperty[] = "tolmeda_face";

// The picture shown for a built-in image number; a null icon for 0.
QIcon face_icon(std::int32_t face_id);

class CommandBarsView : public QObject {
  Q_OBJECT

 public:
  CommandBarsView(hostsim::Host& host, QMainWindow& window);
  ~CommandBarsView() override;

  // The window's own menu for the host's menu-bar control of that caption
  // ("&File"), and its own toolbar for the host's bar of its object name.
  void add_own_menu(QMenu* menu);
  void add_own_toolbar(QToolBar* toolbar);

  // Shows the bars as the host has them now; while a menu is open, as soon
  // as it closes.
  void refresh();
  // The same, once the current event is done (many changes make one).
  void schedule_refresh();

  // The toolbar made for the host's bar `bar`, and the menu of its pop-up
  // tagged `tag`; null when there is none.
  QToolBar* toolbar(const std::string& bar) const;
  QMenu* popup_menu(const std::string& bar, const std::string& tag) const;

 signals:
  // A control's macro failed; `why` says which and how.
  void macro_failed(const QString& why);

 private:
  struct Built;
  std::string layout_signature() const;
  void rebuild();
  void build_menu_bar(Built& built);
  void build_toolbars(Built& built);
  void add_control(QWidget* into, const std::shared_ptr<platform::host::Control>& control, bool first,
                   QObject* owner, Built* built);
  void fill(QMenu* menu, const std::shared_ptr<platform::host::Control>& popup);
  void open(QMenu* menu, const std::shared_ptr<platform::host::Control>& popup);
  void run(platform::host::Control& control);

  hostsim::Host& host_;
  QMainWindow& window_;
  std::vector<QPointer<QMenu>> own_menus_;
  std::vector<QPointer<QToolBar>> own_toolbars_;
  std::unique_ptr<Built> built_;
  std::string shown_signature_;
  bool refresh_pending_ = false;
  // Set while a control's macro runs: a message box it shows runs events,
  // and the menu that opened may not be rebuilt under it.
  int running_ = 0;
};

}  // namespace tolmeda::desktop
