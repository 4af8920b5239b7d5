// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "batch/batch.h"

class IComRuntime;
class IPause;

// The main dialogs of a batch run: the dialog's rules without a window,
// each over `com` and `pause`, its operations on threads of their own.
CBatchFrontEnd::Dialogs BatchDialogs(IComRuntime& com, IPause& pause);
