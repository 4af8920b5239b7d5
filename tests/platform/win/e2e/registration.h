// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// The stand-in driver (quillon_standin.dll beside the test program) in the
// classes of the current Wine prefix, for the length of a test suite.
// False and *error when it cannot be loaded or registered.
bool RegisterStandIn(std::string* error);
void UnregisterStandIn();
// The next request the stand-in gets fails; false when it cannot be told.
bool FailNextStandInRequest();
