// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/com/com.h"
#include "platform/devenum.h"
#include "platform/kscontrol.h"

class IFeedback;
struct DeviceLink;

// The board driver's control interface of a filter object. On success the
// caller holds one reference in *control; otherwise "Couldn't get interface
// handle!" has been shown and *control is empty.
bool GetKsControl(IBaseFilter* filter, IFeedback& feedback, ComPtr<IKsControl>* control);
// The same on the link's filter, after telling a channel that must know it
// the board EEPROM's size.
bool GetKsControl(const DeviceLink& link, ComPtr<IKsControl>* control);

// One whole request on `filter`, silently: a nonzero code when there is no
// filter or no control interface, else the driver's answer.
HRESULT SendPropertyRequest(IBaseFilter* filter, void* property, std::uint32_t propertyLength, void* data,
                            std::uint32_t dataLength);
