#pragma once
#include <cstdint>

#include "platform/com.h"
#include "platform/devenum.h"
#include "platform/kscontrol.h"

class IOperationHost;

// The board driver's control interface of a filter object. On success the
// caller holds one reference in *control; otherwise "Couldn't get interface
// handle!" has been shown and *control is empty.
bool GetKsControl(IBaseFilter* filter, IOperationHost& host, ComPtr<IKsControl>* control);
// The same on the current device's filter.
bool GetKsControl(IOperationHost& host, ComPtr<IKsControl>* control);

// One whole request on `filter`, silently: a nonzero code when there is no
// filter or no control interface, else the driver's answer.
HRESULT SendPropertyRequest(IBaseFilter* filter, void* property, std::uint32_t propertyLength,
                            void* data, std::uint32_t dataLength);
