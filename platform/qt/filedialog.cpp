// SPDX-License-Identifier: MIT
#include "platform/qt/filedialog.h"

#include <QFileDialog>

namespace ui {

// Runs Qt's file dialog for a request and translates its filter string into Qt's form.
// RunFileDialog skips the name filters when the translation yields none, and writes the path only
// when a file was accepted.
QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  // Pairs up to the empty part that the double bar leaves.
  for (int i = 0; i + 1 < parts.size() && !parts[i].isEmpty() && !parts[i + 1].isEmpty(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // "Hex files|*.hex;*.bin||" becomes "Hex files (*.hex *.bin)". A description that already ends
    // in the same bracketed list is kept, so the list does not appear twice.
    const QString suffix = QStringLiteral("(%1)").arg(patterns);
    filters << (parts[i].endsWith(suffix) ? parts[i] : parts[i] + QLatin1Char(' ') + suffix);
  }
  return filters;
}

FileDialogResult RunFileDialog(QWidget* parent, const FileDialogRequest& request, std::string* path) {
  QFileDialog dialog(parent);
  // Qt's own dialog everywhere, so that the default extension always applies.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Accepts names of files that do not exist, for opening as well.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  const QStringList filters = NameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // An accepted dialog with no file selected counts as cancelled, which also keeps front() off an
  // empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FileDialogResult::Cancelled;
  if (path) *path = dialog.selectedFiles().front().toStdString();
  return FileDialogResult::Ok;
}

}  // namespace ui
