// SPDX-License-Identifier: MIT
#pragma once

struct JobServices;

// A file step failed: `text` as an error, and under it the file's name and
// the system's reason, as the file system tells them.
void ShowFileError(const JobServices& services, const char* text);
