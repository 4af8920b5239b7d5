// SPDX-License-Identifier: MIT
#pragma once

// The program's version line, as the About box shows it and --version says;
// the number is the project's, from the build.
constexpr char kVersionText[] = "Quillon Version " QUILLON_VERSION;
