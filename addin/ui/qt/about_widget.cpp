/*
 * Builds the about window from its content as a fixed-size white window, placing the pictures and
 * the plain-text labels at the positions the content gives. A close from the close box is reported
 * to the events, but unloading hides the window and deletes it without reporting.
 */
#include "addin/ui/qt/about_widget.h"

#include <QCloseEvent>
#include <QLabel>

#include "addin/ui/qt/pictures.h"

namespace quorvane::ui::qt {

AboutWidget::AboutWidget(const AboutWindowContent& content, AboutWindowEvents& events) : events_(events) {
  setObjectName("frmBuruz");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromStdString(content.title));
  setWindowIcon(window_icon());
  // The fixed size keeps the content's pixel positions meaningful.
  setFixedSize(content.width, content.height);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  for (const AboutPicture& p : content.pictures) {
    auto* image = new QLabel(this);
    image->setObjectName(QString::fromStdString(p.name));
    image->setGeometry(p.left, p.top, p.width, p.height);
    image->setPixmap(picture(p.picture, QSize(p.width, p.height)));
  }
  for (const AboutLabel& l : content.labels) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromStdString(l.name));
    label->setGeometry(l.left, l.top, l.width, l.height);
    // Plain text keeps label text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QString::fromStdString(l.font_family));
    font.setPointSizeF(l.font_points);
    font.setBold(l.bold);
    label->setFont(font);
    label->setText(QString::fromStdString(l.text));
  }
}

void AboutWidget::show_window() {
  show();
  raise();
  activateWindow();
}

void AboutWidget::unload() {
  // The flag is set first so that a close event arriving later does not report Closed.
  unloading_ = true;
  hide();
  deleteLater();
}

void AboutWidget::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!unloading_) events_.Closed();
}

}  // namespace quorvane::ui::qt
