/*
 * Creates the consultation and about widgets and remembers the last of each in QPointer members,
 * which become null once that widget is deleted.
 */
#include "addin/ui/qt/qt_toolkit.h"

namespace quorvane::ui::qt {

ConsultationWindowView* QtWindowToolkit::create_consultation_view(ConsultationWindowEvents& events) {
  consultation_ = new ConsultationWidget(events);
  return consultation_;
}

AboutWindowView* QtWindowToolkit::create_about_view(const AboutWindowContent& content, AboutWindowEvents& events) {
  about_ = new AboutWidget(content, events);
  return about_;
}

}  // namespace quorvane::ui::qt
