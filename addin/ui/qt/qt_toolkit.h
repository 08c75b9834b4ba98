// The Qt window toolkit: makes the consultation and about windows' widgets.
// A host that shows Qt windows installs one in the add-in (exports.h).
#pragma once

#include <QPointer>

#include "addin/ui/qt/about_widget.h"
#include "addin/ui/qt/consultation_widget.h"
#include "addin/ui/window_views.h"

namespace quorvane::ui::qt {

class QtWindowToolkit : public WindowToolkit {
 public:
  ConsultationWindowView* create_consultation_view(ConsultationWindowEvents& events) override;
  AboutWindowView* create_about_view(const AboutWindowContent& content, AboutWindowEvents& events) override;

  // The windows made last, while they exist.
  ConsultationWidget* consultation_widget() const { return consultation_; }
  AboutWidget* about_widget() const { return about_; }

 private:
  QPointer<ConsultationWidget> consultation_;
  QPointer<AboutWidget> about_;
};

}  // namespace quorvane::ui::qt
