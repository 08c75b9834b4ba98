// The about window's widgets: labels and pictures where the content puts
// them.  Closed with the window's close box.
#pragma once

#include <QWidget>

#include "addin/ui/window_views.h"

namespace quorvane::ui::qt {

class AboutWidget : public QWidget, public AboutWindowView {
  Q_OBJECT
 public:
  AboutWidget(const AboutWindowContent& content, AboutWindowEvents& events);

  void show_window() override;
  void unload() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  AboutWindowEvents& events_;
  bool unloading_ = false;
};

}  // namespace quorvane::ui::qt
