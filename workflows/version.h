#pragma once

// The program's version line, as the About box shows it and --version says.
constexpr char kVersionText[] = "Quillon Version 1.2.0.5";
