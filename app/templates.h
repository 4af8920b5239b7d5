// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/dialog/template.h"

// Whose boards the window shows. On the simulated bench the titles and the
// About box say so, so that nobody takes its boards for real ones.
enum class Boards { Real, Simulated };
class IComRuntime;
Boards BoardsOf(const IComRuntime* com);  // null: no boards at all, so none simulated

// The program's resources as data: the two dialog templates and the string
// table. Each template lives as long as the program.
const ui::DialogTemplate& QuillonDialogTemplate(Boards boards = Boards::Real);  // IDD_QUILLON_DIALOG
const ui::DialogTemplate& AboutDialogTemplate(Boards boards = Boards::Real);    // IDD_ABOUTBOX

// Empty when the string table has no entry `id`.
std::string LoadResourceString(int id);
