// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "batch/batch.h"

class IComRuntime;
class IPause;

// The main dialogs of a batch run, each on a headless toolkit of its own
// over `com` and `pause`.
CBatchFrontEnd::Dialogs HeadlessDialogs(const std::string& appName, IComRuntime& com, IPause& pause);
