// SPDX-License-Identifier: MIT
#include "platform/headless/control.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

HeadlessControl::HeadlessControl(const ControlTemplate& source)
    : id(source.id),
      kind(source.kind),
      style(source.style),
      text(source.text),
      enabled((source.style & kStyleDisabled) == 0),
      visible((source.style & kStyleHidden) == 0) {
  // Each entry is placed among those already inserted: a sorted "b", "A", "a" ends as "A", "a",
  // "b". This reads style and items, so both must be initialized before the loop runs.
  for (const std::string& entry : source.items) items.insert(items.begin() + AddPosition(entry), entry);
}

bool HeadlessControl::IsButton() const {
  return IsPushButton() || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

bool HeadlessControl::IsPushButton() const {
  return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

bool HeadlessControl::IsList() const { return kind == ControlKind::DropDownList || kind == ControlKind::DropDownCombo; }

int HeadlessControl::AddPosition(const std::string& entry) const {
  if ((style & kStyleSorted) == 0) return static_cast<int>(items.size());
  // The binary search relies on the entries already being in the order of LessIgnoringCase.
  return static_cast<int>(std::upper_bound(items.begin(), items.end(), entry, LessIgnoringCase) - items.begin());
}

std::string HeadlessControl::DisplayText() const {
  if (kind != ControlKind::DropDownList) return text;
  // A selection of -1 means that nothing is chosen and gives an empty text; the text field is not
  // used for this kind.
  return selection >= 0 ? items[static_cast<std::size_t>(selection)] : std::string();
}

}  // namespace ui
