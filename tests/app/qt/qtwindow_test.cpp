// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <memory>

#include "platform/qt/toolkit.h"
#include "platform/qt/window.h"
#include "tests/app/qt/qtrig.h"
#include "tests/support/dialogrig.h"
#include "tests/support/qt/qtapp.h"

namespace {

const ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// What a user sees of a control, read from the widget itself.
struct Seen {
  std::string text;
  bool enabled;
  bool hidden;
  int check;
  std::vector<std::string> items;
  int selection;
};

Seen FromWidget(QWidget* w) {
  Seen s{"", w->isEnabled(), w->isHidden(), 0, {}, -1};
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    s.text = b->text().toStdString();
    s.check = b->isChecked() ? 1 : 0;
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    s.text = l->text().toStdString();
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    s.text = e->text().toStdString();
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    s.text = g->title().toStdString();
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < c->count(); ++i) s.items.push_back(c->itemText(i).toStdString());
    s.selection = c->currentIndex();
  }
  return s;
}

Seen FromHeadless(ui::HeadlessWindow& w, const ui::ControlTemplate& c) {
  Seen s{"", w.IsEnabled(c.id), !w.IsVisible(c.id), w.GetCheck(c.id), {}, -1};
  const bool list = c.kind == ui::ControlKind::DropDownList || c.kind == ui::ControlKind::DropDownCombo;
  if (list) {
    for (int i = 0; i < w.GetCount(c.id); ++i) s.items.push_back(w.GetItemText(c.id, i));
    s.selection = w.GetCurSel(c.id);
  } else if (c.kind != ui::ControlKind::Progress) {
    s.text = w.GetText(c.id);
  }
  return s;
}

// The Qt window after initialisation matches the headless one control by
// control: both are built from the same template and changed by the same
// initialisation, and the headless state is what the dialog's tests check.
TEST(QtWindow, HoldsEveryControlOfTheTemplateInItsInitialState) {
  for (const std::vector<sim::BoardConfig>& boards : {ThreeBoards(), ThreeBoards(KSCATEGORY_VIDEO)}) {
    QtRig qt(boards);
    ASSERT_TRUE(qt.dlg.Create());
    DialogRig headless(boards);
    ASSERT_TRUE(headless.dlg.Create());
    EXPECT_EQ(dynamic_cast<ui::QtWindow*>(qt.dlg.Window())->Widget()->windowTitle().toStdString(),
              "Corvel & Dravin Quillon (simulated)");
    for (const ui::ControlTemplate& c : QuillonDialogTemplate().controls) {
      if (c.id == ui::kNoId) continue;
      QWidget* widget = qt.Control(c.id);
      ASSERT_NE(widget, nullptr) << "control " << c.id;
      const Seen q = FromWidget(widget);
      const Seen h = FromHeadless(headless.Window(), c);
      EXPECT_EQ(q.text, h.text) << "control " << c.id;
      EXPECT_EQ(q.enabled, h.enabled) << "control " << c.id;
      EXPECT_EQ(q.hidden, h.hidden) << "control " << c.id;
      EXPECT_EQ(q.check, h.check) << "control " << c.id;
      EXPECT_EQ(q.items, h.items) << "control " << c.id;
      EXPECT_EQ(q.selection, h.selection) << "control " << c.id;
    }
  }
}

// Notes the first paint of the widget it watches, and whether that had
// happened when the first pause came.
class PaintedBeforePause : public QObject, public IPause {
 public:
  void Sleep(std::uint32_t) override {
    if (!m_bPaused) m_bPaintedFirst = m_bPainted.load();
    m_bPaused = true;
  }
  bool PaintedFirst() const { return m_bPaused && m_bPaintedFirst; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) m_bPainted = true;
    return false;
  }

 private:
  std::atomic<bool> m_bPainted{false};
  std::atomic<bool> m_bPaused{false};
  std::atomic<bool> m_bPaintedFirst{false};
};

// A class-0 board's IDs take 256 pauses: the window is painted before the
// first of them.
TEST(QtWindow, IsPaintedBeforeTheIdRead) {
  PaintedBeforePause pause;
  QtRig rig({SimBoard("One", "5208")}, &pause);
  ASSERT_TRUE(rig.dlg.Create());
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);
  QWidget* widget = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  widget->installEventFilter(&pause);
  widget->show();
  ServeUntilIdsRead(rig);
  EXPECT_TRUE(pause.PaintedFirst());
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_VENDOR_ID), "3E7C");
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 257u);
}

// A window started minimised may never be painted; the IDs are read, and an
// automatic start would follow, all the same.
TEST(QtWindow, ShownMinimisedStillReadsTheIds) {
  QtRig rig({SimBoard("One", "5208")});
  ASSERT_TRUE(rig.dlg.Create());
  dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget()->showMinimized();
  ServeUntilIdsRead(rig);
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_VENDOR_ID), "3E7C");
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 257u);
}

TEST(QtWindow, ClicksReachTheirHandlers) {
  QtRig rig({SimBoard("One", "5208")});
  ASSERT_TRUE(rig.dlg.Create());
  dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget()->show();

  auto* radio256 = qobject_cast<QAbstractButton*>(rig.Control(IDC_RADIO_256BYTE));
  ASSERT_NE(radio256, nullptr);
  QTest::mouseClick(radio256, Qt::LeftButton);
  EXPECT_EQ(rig.dlg.EepromSize(), 256);
  EXPECT_TRUE(radio256->isChecked());
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(rig.Control(IDC_RADIO_1KBYTE))->isChecked());

  auto* kind = qobject_cast<QComboBox*>(rig.Control(IDC_EEPROM_KIND));
  ASSERT_NE(kind, nullptr);
  // As a user chooses: the program's own selection sends no notification.
  QTest::keyClick(kind, Qt::Key_Down);
  ASSERT_EQ(kind->currentIndex(), 1);
  EXPECT_FALSE(rig.Control(IDC_VERIFY)->isEnabled());

  QTest::mouseClick(qobject_cast<QAbstractButton*>(rig.Control(IDOK)), Qt::LeftButton);
  EXPECT_TRUE(rig.dlg.HasEnded());
  EXPECT_EQ(rig.dlg.Result(), IDOK);
}

TEST(QtWindow, MessageBoxHasTheCaptionAndIconAskedFor) {
  QtRig rig({});
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Answers the box as soon as the nested loop shows it.
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(0, answer);
      return;
    }
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  };
  QTimer::singleShot(0, answer);
  ASSERT_TRUE(rig.dlg.Create());
  EXPECT_EQ(text.toStdString(), "No Analog Capture found!");
  EXPECT_EQ(title.toStdString(), "quillon");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
