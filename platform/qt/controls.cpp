// SPDX-License-Identifier: MIT
#include "platform/qt/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/dialog/backend.h"
#include "platform/qt/appicon.h"
#include "platform/qt/radiobutton.h"

namespace ui {
namespace {

// Turns a dialog template into Qt widgets and gives access to them by identifier. BuildControls
// creates, places and styles each widget, then records those with an identifier as QtControl
// entries. The other public functions work on such an entry and cast its widget by the recorded
// kind, so kind and widget must stay matched. Text crosses between the program and Qt as UTF-8.
QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// A static shows '&' as the underline of the next letter unless told not
// to; a label without a buddy would show it as is.
QString StaticDisplay(const std::string& text, unsigned style) {
  if (style & kStyleNoPrefix) return ToQt(text);
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and takes the next character as it is: "&File" shows "File" and "A&&B"
    // shows "A&B". An '&' at the very end has nothing to mark and is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return ToQt(shown);
}

QWidget* CreateWidget(const ControlTemplate& source, QWidget* parent) {
  const QString text = ToQt(source.text);
  switch (source.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* button = new QPushButton(text, parent);
      // Enter is the dialog's to route, not the focused button's.
      button->setAutoDefault(false);
      // Only a default button that is also IDOK gets the default look, in line with QtDialog,
      // where Enter falls back to IDOK.
      button->setDefault(source.id == IDOK && source.kind == ControlKind::DefPushButton);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
      return new GroupRadioButton(text, parent);
    case ControlKind::GroupBox: {
      auto* frame = new QGroupBox(text, parent);
      // The etched frame runs through the middle of its title.
      frame->setStyleSheet(
          QStringLiteral("QGroupBox { border: 2px groove palette(mid); margin-top: 0.5em; }"
                         "QGroupBox::title { subcontrol-origin: margin; left: 5px; padding: 0 2px; }"));
      return frame;
    }
    case ControlKind::Static: {
      auto* label = new QLabel(StaticDisplay(source.text, source.style), parent);
      // Otherwise QLabel guesses the format, and text that resembles markup would be rendered as
      // such.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(((source.style & kStyleCentered) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      if (source.style & kStyleSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, parent);
      edit->setFrame((source.style & kStyleBorder) != 0);
      if (source.style & kStyleCentered) edit->setAlignment(Qt::AlignHCenter);
      return edit;
    }
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(source.kind == ControlKind::DropDownCombo);
      // Without this, Enter in an editable combo would add the typed text to the list.
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case ControlKind::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::Icon: {
      auto* icon = new QLabel(parent);
      icon->setPixmap(AppIconPixmap(32));
      return icon;
    }
  }
  // A new kind needs its own case above, since BuildControls and Place use the widget without a
  // null test.
  return nullptr;
}

void Place(QWidget* widget, const ControlTemplate& source, const DialogUnits& units) {
  QRect rect = units.ToPixels(source.rect);
  if (source.kind == ControlKind::DropDownList || source.kind == ControlKind::DropDownCombo) {
    // The template's height is that of the opened list.
    auto* combo = static_cast<QComboBox*>(widget);
    const int closed = combo->sizeHint().height();
    // The room below the closed box, in rows of one font height: 100 pixels with a 24-pixel box
    // and 16-pixel rows leave 76 / 16 = 4 entries. The outer limit keeps one entry visible when
    // the template's height is too small, the inner one avoids a division by zero.
    combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / std::max(1, units.Y(8))));
    rect.setHeight(closed);
  } else if (source.kind == ControlKind::Icon) {
    rect.setSize(QSize(32, 32));  // icons keep their own size
  } else if (source.kind == ControlKind::Static && rect.height() < 2 * units.Y(8)) {
    // A one-line label that this font makes wider than its box runs on
    // rather than breaking onto a line that the box would cut off.
    auto* label = static_cast<QLabel*>(widget);
    // Must come before the size hint is read, since a wrapping label would suggest a narrower,
    // broken-up size.
    label->setWordWrap(false);
    rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
  }
  widget->setGeometry(rect);
}

// The kinds refused here get no focus policy and stay out of the tab chain.
bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::Static && kind != ControlKind::GroupBox && kind != ControlKind::Progress &&
         kind != ControlKind::Icon;
}

}  // namespace

// Makes one pass over the template for creation, placing and grouping, then settles stacking and
// tab order once all widgets exist. Where two controls share an identifier, both widgets are built
// but the returned entry points to the later one.
std::map<int, QtControl> BuildControls(const DialogTemplate& dialog, QWidget* parent, const DialogUnits& units) {
  std::map<int, QtControl> controls;
  std::vector<QWidget*> created;
  std::vector<QWidget*> frames;
  std::vector<QWidget*> tabChain;
  std::vector<GroupRadioButton*> group;
  // Each radio receives its own copy of the full list, so the list can be cleared for the next
  // group.
  const auto closeGroup = [&group] {
    for (GroupRadioButton* radio : group) radio->SetGroup(group);
    group.clear();
  };
  for (const ControlTemplate& source : dialog.controls) {
    QWidget* widget = CreateWidget(source, parent);
    created.push_back(widget);
    Place(widget, source, units);
    widget->setEnabled((source.style & kStyleDisabled) == 0);
    widget->setVisible((source.style & kStyleHidden) == 0);
    // The style marks the first control of a new group, whatever its kind, so the running group
    // must be closed before this control can join one. Radios A (marked), B, C (marked), D form
    // the groups A, B and C, D.
    if (source.style & kStyleGroup) closeGroup();
    if (source.kind == ControlKind::RadioButton) group.push_back(static_cast<GroupRadioButton*>(widget));
    if (source.kind == ControlKind::GroupBox) frames.push_back(widget);
    if (TakesFocus(source.kind)) {
      const Qt::FocusPolicy policy = (source.style & kStyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
      widget->setFocusPolicy(policy);
      // The edit field of a combo is reached with the combo, not on its own.
      if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->setFocusPolicy(policy);
      // Controls without the tab stop style join the chain too; their click-only policy makes Tab
      // pass over them.
      tabChain.push_back(widget);
    } else {
      widget->setFocusPolicy(Qt::NoFocus);
    }
    // Such a control is complete as a widget and takes part in grouping and tab order; it just
    // cannot be addressed later.
    if (source.id == kNoId) continue;
    widget->setObjectName(QStringLiteral("id%1").arg(source.id));
    QtControl& control = controls[source.id];
    control.kind = source.kind;
    control.style = source.style;
    control.widget = widget;
    control.text = source.text;
    // Entries go in one at a time because a sorted position depends on those already there. Both
    // calls cast to QComboBox, so only combos may carry items.
    for (const std::string& entry : source.items) InsertEntry(control, AddPosition(control, entry), entry);
    if (source.kind == ControlKind::Progress) ShowProgress(control);
  }
  // No later control closes the last group.
  closeGroup();
  // Earlier controls lie on top of later ones, and frames behind them all.
  for (auto it = created.rbegin(); it != created.rend(); ++it) (*it)->raise();
  for (QWidget* frame : frames) frame->lower();
  for (std::size_t i = 1; i < tabChain.size(); ++i) QWidget::setTabOrder(tabChain[i - 1], tabChain[i]);
  return controls;
}

// Updates the widget and then the stored copy. Kinds that show no text return early and keep the
// stored text they had.
void SetControlText(QtControl& control, const std::string& text) {
  const QString qtext = ToQt(text);
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      static_cast<QAbstractButton*>(control.widget)->setText(qtext);
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(control.widget)->setTitle(qtext);
      break;
    case ControlKind::Static:
      static_cast<QLabel*>(control.widget)->setText(StaticDisplay(text, control.style));
      break;
    case ControlKind::Edit:
      static_cast<QLineEdit*>(control.widget)->setText(qtext);
      break;
    case ControlKind::DropDownCombo:
      // Changes the edit field only; the list stays as it is.
      static_cast<QComboBox*>(control.widget)->setEditText(qtext);
      break;
    case ControlKind::DropDownList:
    case ControlKind::Progress:
    case ControlKind::Icon:
      return;  // these show no text of their own
  }
  // Keeps the '&' markers, which the label of a static no longer holds.
  control.text = text;
}

// Asks the widget where the user may have changed the text or it is held unaltered. For the rest,
// statics included, it returns the stored copy.
std::string ControlText(const QtControl& control) {
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return static_cast<QAbstractButton*>(control.widget)->text().toStdString();
    case ControlKind::Edit:
      return static_cast<QLineEdit*>(control.widget)->text().toStdString();
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo:
      return static_cast<QComboBox*>(control.widget)->currentText().toStdString();
    default:
      return control.text;
  }
}

void ShowProgress(QtControl& control) {
  auto* bar = static_cast<QProgressBar*>(control.widget);
  // An empty range would make the bar a busy indicator.
  bar->setRange(control.lower, std::max(control.upper, control.lower + 1));
  bar->setValue(control.position);
}

// Searches back from the end and relies on the entries being sorted already. With "Alpha" and
// "beta" in the list, "ALPHA" passes "beta", stops at its equal and gets position 1.
int AddPosition(const QtControl& control, const std::string& entry) {
  const auto* combo = static_cast<const QComboBox*>(control.widget);
  int position = combo->count();
  if ((control.style & kStyleSorted) == 0) return position;
  const QString key = ToQt(entry);
  while (position > 0 && QString::compare(combo->itemText(position - 1), key, Qt::CaseInsensitive) > 0) --position;
  return position;
}

void InsertEntry(QtControl& control, int position, const std::string& entry) {
  auto* combo = static_cast<QComboBox*>(control.widget);
  // Selection and edit text are read before the insertion, because a combo may select the first
  // entry it receives and overwrite the typed text.
  const bool none = combo->currentIndex() < 0;
  const QString edit = combo->currentText();
  combo->insertItem(position, ToQt(entry));
  if (none) {
    combo->setCurrentIndex(-1);
    // Clearing the selection also clears the edit field, so the text is put back last.
    if (combo->isEditable()) combo->setEditText(edit);
  }
}

}  // namespace ui
