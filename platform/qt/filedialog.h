// SPDX-License-Identifier: MIT
#pragma once
#include <QStringList>
#include <QWidget>
#include <string>

#include "platform/dialog/backend.h"

namespace ui {

// "Description|pattern|...||" as Qt name filters; patterns separated by ';'
// become a blank-separated list.
QStringList NameFilters(const std::string& filter);

// The open or save dialog, modal over `parent`. Any name typed is taken (an
// open dialog does not insist that the file exists; a save dialog replaces
// an existing one without asking); a name without extension gets the
// default one.
FileDialogResult RunFileDialog(QWidget* parent, const FileDialogRequest& request, std::string* path);

}  // namespace ui
