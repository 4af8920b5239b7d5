#include "platform/qt/appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

QPixmap AppIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  // The board.
  painter.setPen(QPen(QColor(0x1b, 0x4d, 0x2a), 1));
  painter.setBrush(QColor(0x2e, 0x8b, 0x57));
  painter.drawRoundedRect(QRectF(1.5, 5.5, 29, 21), 2, 2);
  // The EEPROM with its pins.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xd4, 0xaf, 0x37));
  for (int pin = 0; pin < 4; ++pin) {
    painter.drawRect(QRectF(10 + pin * 3.5, 8, 1.6, 3));
    painter.drawRect(QRectF(10 + pin * 3.5, 21, 1.6, 3));
  }
  painter.setBrush(QColor(0x20, 0x20, 0x20));
  painter.drawRect(QRectF(8.5, 10.5, 15, 11));
  painter.setPen(QPen(Qt::white, 1.2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(11, 13), 1, 1);
  // A write arrow.
  painter.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(16, 13.5), QPointF(16, 19));
  painter.drawLine(QPointF(13.5, 16.5), QPointF(16, 19));
  painter.drawLine(QPointF(18.5, 16.5), QPointF(16, 19));
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(AppIconPixmap(size));
  return icon;
}

}  // namespace ui
