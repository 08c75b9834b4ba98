/*
 * Shows a platform message as a Qt message box. The platform icon is mapped onto Qt's, and the box
 * runs modally with a single OK button, parented to the active window.
 */
#include "desktop/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace tolmeda::desktop {

void QtMessageBoxes::show(const platform::Message& message) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // A value not listed here leaves the icon at NoIcon, as kNone does.
  switch (message.icon) {
    case platform::MessageIcon::kNone:
      break;
    case platform::MessageIcon::kExclamation:
      icon = QMessageBox::Warning;
      break;
    case platform::MessageIcon::kCritical:
      icon = QMessageBox::Critical;
      break;
    case platform::MessageIcon::kInformation:
      icon = QMessageBox::Information;
      break;
  }
  QMessageBox box(icon, QString::fromStdString(message.title), QString::fromStdString(message.text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace tolmeda::desktop
