// SPDX-License-Identifier: MIT
#pragma once
#include "workflows/dialogrules.h"

// The main dialog's control that shows `part`.
int ControlOf(DialogPart part);
