// SPDX-License-Identifier: MIT
// Nothing of the main window is cut off at the scales of common screens:
// the font, and with it the dialog units and the style's indicators, grow
// with the screen's DPI.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

#include "tests/app/qt/qtrig.h"
#include "tests/support/qt/qtapp.h"

namespace {

// The scale is the screen's DPI, which Qt takes once, when it starts.
class ScaledApplication : public QtApplicationEnvironment {
 public:
  void SetUp() override {
    const double scale = qEnvironmentVariable("QUILLON_TEST_SCALE", "1").toDouble();
    qputenv("QT_FONT_DPI", QByteArray::number(static_cast<int>(96 * scale)));
    QtApplicationEnvironment::SetUp();
  }
};

const ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new ScaledApplication);

// The room the widget's content needs, by what it shows.
QSize Needed(QWidget* w) {
  const QFontMetrics metrics(w->font());
  QStyle* style = w->style();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(w)) {
      const int indicator =
          style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, w);
      const int text = button->text().isEmpty() ? 0
                                                : style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                                           : QStyle::PM_CheckBoxLabelSpacing,
                                                                     nullptr, w) +
                                                      metrics.horizontalAdvance(button->text().remove('&'));
      return {indicator + text, std::max(indicator, button->text().isEmpty() ? 0 : metrics.ascent())};
    }
    return {metrics.horizontalAdvance(button->text().remove('&')) + 4, metrics.ascent()};
  }
  if (auto* label = qobject_cast<QLabel*>(w))
    return {metrics.horizontalAdvance(label->text().trimmed()), metrics.ascent()};
  return {0, 0};
}

}  // namespace

TEST(QtScale, NothingIsCutOffAndTheWindowIsPictured) {
  const QString scale = qEnvironmentVariable("QUILLON_TEST_SCALE", "1");
  QtRig rig(ThreeBoards());
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntilIdsRead(rig);
  rig.dlg.Window()->SetText(IDC_PROGRESS_TEXT, "2097152/4194304 bytes (50%), 1:27 left");

  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isHidden() || !w->objectName().startsWith("id")) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    const QSize needed = Needed(w);
    EXPECT_LE(needed.width(), w->width());
    EXPECT_LE(needed.height(), w->height());
    EXPECT_TRUE(window->rect().contains(w->geometry()));
  }
  const QString folder = qEnvironmentVariable("QUILLON_ARTEFACTS");
  if (!folder.isEmpty()) {
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + "/main-window-" + scale + "x.png"));
  }
}
