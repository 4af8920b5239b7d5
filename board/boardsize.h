#pragma once

class IOperationHost;

// A custom size of 0 or below cannot be a board EEPROM's; shows why and
// gives true so that the caller sends nothing.
bool RefuseBoardSize(IOperationHost& host);
