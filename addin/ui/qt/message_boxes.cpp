/*
 * Shows a platform::Message as a modal Qt message box with a single OK button, mapping the
 * platform icon to Qt's icon and using the add-in's window icon.
 */
#include "addin/ui/qt/message_boxes.h"

#include <QMessageBox>

#include "addin/ui/qt/pictures.h"

namespace quorvane::ui::qt {
namespace {

QMessageBox::Icon icon_of(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case platform::MessageIcon::kCritical:
      return QMessageBox::Critical;
    case platform::MessageIcon::kInformation:
      return QMessageBox::Information;
    case platform::MessageIcon::kNone:
      break;
  }
  // kNone, and any value outside the enum, gives no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

void QtMessageBoxes::show(const platform::Message& message) {
  QMessageBox box(icon_of(message.icon), QString::fromStdString(message.title), QString::fromStdString(message.text),
                  QMessageBox::Ok);
  box.setWindowIcon(window_icon());
  // The text is shown as plain text, so markup-like text appears literally.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace quorvane::ui::qt
