// SPDX-License-Identifier: MIT
#pragma once

// The first call of main(), before anything is opened:
// - descriptors 0, 1 and 2 that are closed get /dev/null, so that no file
//   opened later takes the place of a standard stream and receives its
//   lines;
// - SIGINT, SIGTERM and SIGHUP (unless ignored from the start) remove the
//   temporary files of saves in progress and end the process with status
//   128 + the signal's number; the files replaced by those saves stay as
//   they were;
// - a write to a pipe without a reader, or past the file size limit, fails
//   instead of ending the process.
void PrepareProcess();
