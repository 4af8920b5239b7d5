#pragma once
#include <string>

#include "platform/dialog/template.h"

// The program's resources as data: the two dialog templates and the string
// table. Each template lives as long as the program.
const ui::DialogTemplate& QuillonDialogTemplate();  // IDD_QUILLON_DIALOG
const ui::DialogTemplate& AboutDialogTemplate();    // IDD_ABOUTBOX

// Empty when the string table has no entry `id`.
std::string LoadResourceString(int id);
