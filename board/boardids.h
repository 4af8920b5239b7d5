#pragma once

class IOperationHost;

// Reads the vendor and board IDs from the board configuration EEPROM by the
// host's chip class and shows them as four hexadecimal digits each. Class 0
// also keeps the ID position (disabling "Write" when the boot script is not
// valid); class 1 also keeps the position of the chip's START block. A
// failed read leaves the fields as they were.
// True when the IDs were read and located.
bool ReadBoardIds(IOperationHost& host);

// Writes the IDs typed in the two fields back by the host's chip class;
// class 1 also rewrites the header checksum. Writes nothing and says why
// when a field is not an ID or the IDs cannot be reached (no known ID
// position, or the block in the PCI configuration region that the I2C path
// protects).
// True when the update was written.
bool WriteBoardIds(IOperationHost& host);
