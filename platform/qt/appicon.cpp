// SPDX-License-Identifier: MIT
#include "platform/qt/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace ui {
namespace {

// The drawing on a 32-unit square, once, for both renderings.
struct Shape {
  enum Kind { RoundedRect, Rect, Circle, Line } kind;
  double x, y, w, h;  // Line: from (x, y) to (w, h); Circle: centre (x, y), radius w
  unsigned fill;      // 0xRRGGBB, or kNone
  unsigned stroke;    // kNone: no outline
  double strokeWidth;
};
// Lies above the 24-bit range, so it equals no 0xRRGGBB colour, not even white.
constexpr unsigned kNone = 0xFFFFFFFFu;

// Spans x 1.5 to 30.5 and y 5.5 to 26.5. Half of the 1-unit outline falls outside that, so the
// painted edge runs from 1 to 31 and stays within the square.
constexpr Shape kBoard = {Shape::RoundedRect, 1.5, 5.5, 29, 21, 0x2e8b57, 0x1b4d2a, 1};
constexpr double kBoardRadius = 2;
constexpr Shape kChip = {Shape::Rect, 8.5, 10.5, 15, 11, 0x202020, kNone, 0};
constexpr Shape kMark = {Shape::Circle, 11, 13, 1, 0, kNone, 0xffffff, 1.2};
// A write arrow.
constexpr Shape kArrow[] = {{Shape::Line, 16, 13.5, 16, 19, kNone, 0xffffff, 1.8},
                            {Shape::Line, 13.5, 16.5, 16, 19, kNone, 0xffffff, 1.8},
                            {Shape::Line, 18.5, 16.5, 16, 19, kNone, 0xffffff, 1.8}};
constexpr unsigned kPinColour = 0xd4af37;

// The EEPROM's pins, four above and four below.
template <class Draw>
void Pins(Draw draw) {
  for (int pin = 0; pin < 4; ++pin) {
    // The left edges come to 10, 13.5, 17 and 20.5, so the last pin ends at 22.1, inside the
    // chip's right edge at 23.5. This row reaches down to y 11 and the lower one starts at 21,
    // each half a unit under the chip.
    draw(Shape{Shape::Rect, 10 + pin * 3.5, 8, 1.6, 3, kPinColour, kNone, 0});
    draw(Shape{Shape::Rect, 10 + pin * 3.5, 21, 1.6, 3, kPinColour, kNone, 0});
  }
}

// Hands the shapes to `draw` from back to front. The order matters: the chip must follow the pins
// to cover their inner ends, and the mark and arrow must follow the chip to be seen.
template <class Draw>
void DrawIcon(Draw draw) {
  draw(kBoard);
  Pins(draw);
  draw(kChip);
  draw(kMark);
  for (const Shape& line : kArrow) draw(line);
}

// Expects a real colour: kNone would come out as white, so Paint tests for it first. 0x2e8b57
// gives red 46, green 139, blue 87.
QColor Colour(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void Paint(QPainter& painter, const Shape& s) {
  // Pen and brush are both set for every shape, since the painter would otherwise carry over those
  // of the shape before.
  painter.setPen(s.stroke == kNone ? QPen(Qt::NoPen)
                                   : QPen(Colour(s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(s.fill == kNone ? QBrush(Qt::NoBrush) : QBrush(Colour(s.fill)));
  switch (s.kind) {
    case Shape::RoundedRect:
      painter.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), kBoardRadius, kBoardRadius);
      break;
    case Shape::Rect:
      painter.drawRect(QRectF(s.x, s.y, s.w, s.h));
      break;
    case Shape::Circle:
      painter.drawEllipse(QPointF(s.x, s.y), s.w, s.w);
      break;
    case Shape::Line:
      painter.drawLine(QPointF(s.x, s.y), QPointF(s.w, s.h));
      break;
  }
}

std::string SvgColour(unsigned rgb) {
  if (rgb == kNone) return "none";
  char text[16];
  // Six padded digits, as SVG needs: 0x0000ff becomes "#0000ff", not "#ff".
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
  return text;
}

std::string SvgElement(const Shape& s) {
  char geometry[160];
  switch (s.kind) {
    case Shape::RoundedRect:
    case Shape::Rect:
      // One format serves both rectangles; a corner radius of 0 leaves the plain one square.
      std::snprintf(geometry, sizeof geometry, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"", s.x, s.y,
                    s.w, s.h, s.kind == Shape::RoundedRect ? kBoardRadius : 0.0);
      break;
    case Shape::Circle:
      std::snprintf(geometry, sizeof geometry, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\"", s.x, s.y, s.w);
      break;
    case Shape::Line:
      std::snprintf(geometry, sizeof geometry, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"", s.x, s.y, s.w, s.h);
      break;
  }
  char paint[120];
  // The round cap matches Paint's pen, so that the arrow's ends look alike in both renderings.
  std::snprintf(paint, sizeof paint, " fill=\"%s\" stroke=\"%s\" stroke-width=\"%g\" stroke-linecap=\"round\"/>\n",
                SvgColour(s.fill).c_str(), SvgColour(s.stroke).c_str(), s.stroke == kNone ? 0.0 : s.strokeWidth);
  return std::string("  ") + geometry + paint;
}

}  // namespace

QPixmap AppIconPixmap(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // From here on the shapes' own units apply: at size 16 the factor is 0.5 and the 29-unit board
  // is 14.5 pixels wide.
  painter.scale(size / 32.0, size / 32.0);
  DrawIcon([&](const Shape& shape) { Paint(painter, shape); });
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  // Each size is drawn afresh rather than resampled from a larger one.
  for (int size : kAppIconSizes) icon.addPixmap(AppIconPixmap(size));
  return icon;
}

std::string AppIconSvg() {
  // The viewBox does here what the scaling does for the pixmap.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n";
  DrawIcon([&](const Shape& shape) { svg += SvgElement(shape); });
  return svg + "</svg>\n";
}

}  // namespace ui
