/*
 * Draws each picture by key at the requested pixel size with QPainter onto a transparent pixmap,
 * with nothing loaded from files. picture sends each key to a drawing helper: a filled arrow for
 * the two direction pictures, one or two triangles for navigation, and the logo, book and funding
 * marks. A key not matched leaves the pixmap transparent. window_icon builds the icon from the
 * icon picture drawn at 16, 32 and 48 pixels.
 */
#include "addin/ui/qt/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "addin/ui/window_views.h"

namespace quorvane::ui::qt {
namespace {

const QColor kInk(0, 0, 128);
const QColor kSecondInk(85, 85, 187);
const QColor kGreen(32, 128, 64);

// An arrow pointing right inside `r`, or left when `left`.
QPolygonF arrow(const QRectF& r, bool left) {
  const double mid = r.center().y();
  // The shaft's half-thickness is 18% of the height, and the head takes 45% of the width. In a 100
  // by 20 box at the origin, the shaft spans y 6.4 to 13.6 and the head starts at x 55.
  const double shaft = r.height() * 0.18;
  const double head = r.width() * 0.45;
  QPolygonF p;
  p << QPointF(r.left(), mid - shaft) << QPointF(r.right() - head, mid - shaft)
    << QPointF(r.right() - head, r.top()) << QPointF(r.right(), mid) << QPointF(r.right() - head, r.bottom())
    << QPointF(r.right() - head, mid + shaft) << QPointF(r.left(), mid + shaft);
  if (left) {
    // Mirroring with x' = left + right − x flips the arrow inside the same box.
    for (QPointF& point : p) point.setX(r.left() + r.right() - point.x());
  }
  return p;
}

// A triangle pointing right (or left) inside `r`, for the double arrows.
QPolygonF triangle(const QRectF& r, bool left) {
  QPolygonF p;
  if (left) {
    p << QPointF(r.right(), r.top()) << QPointF(r.left(), r.center().y()) << QPointF(r.right(), r.bottom());
  } else {
    p << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y()) << QPointF(r.left(), r.bottom());
  }
  return p;
}

void draw_navigation(QPainter& painter, QSizeF size, bool left, bool twice) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  const double margin = 2;
  // A 2-pixel margin on each side keeps the shapes off the button's edges.
  const QRectF area(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
  if (twice) {
    // The double arrow is two triangles side by side, each half the area's width.
    const double w = area.width() / 2;
    painter.drawPolygon(triangle(QRectF(area.left(), area.top(), w, area.height()), left));
    painter.drawPolygon(triangle(QRectF(area.left() + w, area.top(), w, area.height()), left));
  } else {
    painter.drawPolygon(triangle(area, left));
  }
}

// The publisher's logo: a blue tile with a white "T" and the product's name.
void draw_logo(QPainter& painter, QSizeF size) {
  // The tile is a square on the shorter side, placed at the left.
  const double side = std::min(size.height(), size.width());
  QLinearGradient fill(0, 0, side, side);
  fill.setColorAt(0, QColor(40, 70, 170));
  fill.setColorAt(1, kInk);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
  QFont font("Verdana");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(side * 0.7));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, "T");
  // The name is drawn only when the width is more than 1.5 tiles, so a square size such as the
  // 16-pixel icon shows only the tile.
  if (size.width() > side * 1.5) {
    QFont name("Verdana");
    name.setBold(true);
    name.setPixelSize(static_cast<int>(side * 0.32));
    painter.setFont(name);
    painter.setPen(kInk);
    painter.drawText(QRectF(side * 1.15, 0, size.width() - side * 1.15, side * 0.55), Qt::AlignLeft | Qt::AlignBottom,
                     "Tolmeda");
    name.setBold(false);
    name.setPixelSize(static_cast<int>(side * 0.24));
    painter.setFont(name);
    painter.setPen(kSecondInk);
    painter.drawText(QRectF(side * 1.15, side * 0.55, size.width() - side * 1.15, side * 0.45),
                     Qt::AlignLeft | Qt::AlignTop, "EU / FR hiztegia");
  }
}

// The rights holders' mark: an open book.
void draw_book(QPainter& painter, QSizeF size) {
  // The book fills the middle 60% of the height, with 1 pixel spare at each side.
  const QRectF r(1, size.height() * 0.2, size.width() - 2, size.height() * 0.6);
  painter.setPen(QPen(kInk, 1.5));
  painter.setBrush(QColor(235, 240, 255));
  QPainterPath left;
  left.moveTo(r.center().x(), r.top() + 4);
  left.quadTo(r.left() + r.width() * 0.25, r.top() - 2, r.left(), r.top() + 4);
  left.lineTo(r.left(), r.bottom());
  left.quadTo(r.left() + r.width() * 0.25, r.bottom() - 6, r.center().x(), r.bottom());
  left.closeSubpath();
  painter.drawPath(left);
  QTransform mirror;
  // Translating by 2·cx and scaling x by −1 gives x' = 2·cx − x, which mirrors the left page about
  // the centre line.
  mirror.translate(r.center().x() * 2, 0);
  mirror.scale(-1, 1);
  painter.drawPath(mirror.map(left));
}

// The funding body's logo: three green bars and a word.
void draw_funding(QPainter& painter, QSizeF size) {
  painter.setPen(Qt::NoPen);
  const double h = size.height();
  for (int i = 0; i < 3; ++i) {
    painter.setBrush(i == 1 ? kSecondInk : kGreen);
    // Bars are 0.3h apart and 0.22h wide, with heights 0.4h, 0.6h and 0.8h. Each top is at h·(0.6
    // − 0.2i), so every bar ends at the bottom edge.
    painter.drawRect(QRectF(i * h * 0.3, h * (0.6 - 0.2 * i), h * 0.22, h * (0.4 + 0.2 * i)));
  }
  QFont font("Verdana");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(h * 0.42));
  painter.setFont(font);
  painter.setPen(kGreen);
  // The word starts at x = h, to the right of the bars.
  painter.drawText(QRectF(h * 1.0, 0, size.width() - h, h), Qt::AlignVCenter | Qt::AlignLeft, "Laguntza");
}

}  // namespace

QPixmap picture(std::string_view key, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF s(size);
  if (key == kPictureArrowBasqueToFrench || key == kPictureArrowFrenchToBasque) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(key == kPictureArrowBasqueToFrench ? kInk : kSecondInk);
    // The direction arrow fills the middle half of the height, inset 2 pixels at the left and
    // right.
    painter.drawPolygon(arrow(QRectF(2, s.height() * 0.25, s.width() - 4, s.height() * 0.5), false));
  } else if (key == kPicturePreviousSentence || key == kPictureNextSentence) {
    draw_navigation(painter, s, key == kPicturePreviousSentence, true);
  } else if (key == kPicturePreviousWord || key == kPictureNextWord) {
    draw_navigation(painter, s, key == kPicturePreviousWord, false);
  } else if (key == kPictureLogo || key == kPictureIcon) {
    draw_logo(painter, s);
  } else if (key == kPictureSecondLogo) {
    draw_book(painter, s);
  } else if (key == kPictureFundingLogo) {
    draw_funding(painter, s);
  }
  return pixmap;
}

QIcon window_icon() {
  QIcon icon;
  // One pixmap at each size lets QIcon choose the closest one.
  for (int side : {16, 32, 48}) icon.addPixmap(picture(kPictureIcon, QSize(side, side)));
  return icon;
}

}  // namespace quorvane::ui::qt
