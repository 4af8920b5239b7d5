// SPDX-License-Identifier: MIT
#pragma once

class IKsControl;
class IFeedback;

// The device-enumeration request that opens every board-EEPROM transfer
// over the board-access set, judged the same way by every caller. False
// means stop: the message has been shown. A count of 0 is reported; the
// read goes on all the same, the write stops.
bool EnumerateBeforeRead(IFeedback& feedback, IKsControl& control);
bool EnumerateBeforeWrite(IFeedback& feedback, IKsControl& control);
