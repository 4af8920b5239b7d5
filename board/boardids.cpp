// SPDX-License-Identifier: MIT
#include "board/boardids.h"

#include <array>
#include <cstdio>
#include <string>

#include "board/boardpath.h"
#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/idtext.h"
#include "board/readeeprom.h"
#include "board/startblockreader.h"
#include "board/writeeeprom.h"
#include "driver/devicerecord.h"
#include "driver/feedback.h"
#include "driver/registeraccess.h"
#include "platform/bytes.h"

namespace {

// Reads a board's vendor and board IDs from its EEPROM and writes typed ones back, with a layout
// for each chip class. ReadBoardIds dispatches on the class and returns, beside the texts, the
// positions it found. WriteBoardIds takes positions back through board.ids, so for class 0 a read
// has to find the ID entry before a write can reach it. A write makes its checks before it sends
// the first byte; class 1 then also needs its header checksum renewed.
constexpr std::uint32_t kIdReadLength = 256;
constexpr std::uint32_t kCorvelIdLength = 4;
constexpr std::uint32_t kBslHeadLength = 48;
constexpr std::uint32_t kIdBlockLength = 4;

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// "%02X%02X" of the high byte, then the low byte, of the word at `p`.
std::string HexBytes(const std::uint8_t* p) {
  char text[8];
  // The word is stored low byte first: bytes 46 41 give "4146".
  std::snprintf(text, sizeof text, "%02X%02X", p[1], p[0]);
  return text;
}

void LocationFailed(IFeedback& feedback, IdReadout* readout) {
  readout->located = false;
  feedback.ShowError("Device ID not found, update Boot Script!");
}

bool ReadDravin5208Ids(const BoardTarget& board, IdReadout* readout) {
  std::array<std::uint8_t, kIdReadLength> image{};
  board.link.feedback.SetProgressRange(0, kIdReadLength);
  if (!ReadBoardEEPROM(board, image.data(), kIdReadLength, nullptr)) return false;
  // An ID entry at offset 8 gives position 12, just past its kind word; with several ID entries
  // the last one met counts.
  const BootScriptIds ids = WalkBootScript(image.data());
  // No ID entry: an offset left from an earlier read must not be written to.
  readout->ids.idRecordOffset = ids.found ? ids.idPosition : 0;
  if (ids.found) {
    readout->vendor = Hex4(ids.vendorId);
    readout->board = Hex4(ids.boardId);
  }
  // When no end entry follows any ID entry, the texts found above stay in the readout while
  // `located` turns false.
  if (!ids.valid) LocationFailed(board.link.feedback, readout);
  return true;
}

bool ReadDravin5231Ids(const BoardTarget& board, IdReadout* readout) {
  std::array<std::uint8_t, kIdReadLength> image{};
  board.link.feedback.SetProgressRange(0, kIdReadLength);
  if (!ReadBoardEEPROM(board, image.data(), kIdReadLength, nullptr)) return false;
  if (!HasBslSignature(image.data())) {
    // Whatever an earlier read found, this chip's START block is unknown now.
    readout->ids.startOffset = kStartBlockNoHeader;
    board.link.feedback.ShowError("Invalid Boot BSL data");
    return false;
  }
  readout->vendor = HexBytes(&image[kBslVendorIdOffset]);
  readout->board = HexBytes(&image[kBslVendorIdOffset + 2]);

  // The IDs are already in the readout here, so a failed START block read clears only `whole` and
  // the IDs stay shown and writable.
  CI2CRegisterAccess access(board.link, 1);
  const StartBlockReader reader(access);
  if (reader.ReadFailed()) {
    // The block may be valid where the read did not reach: 64 would place a
    // START block image over the chip's other data.
    readout->ids.startOffset = kStartBlockUnknown;
    readout->whole = false;
    return true;
  }
  // A completed read without a valid block stores 64, which keeps it distinct from 0 (not known)
  // and -1 (no header).
  readout->ids.startOffset =
      reader.Status() == StartBlockReader::kValid ? static_cast<int>(reader.MarkerPosition()) : kNoStartBlockOffset;
  return true;
}

bool ReadCorvelIds(const BoardTarget& board, IdReadout* readout) {
  std::array<std::uint8_t, kCorvelIdLength> image{};
  board.link.feedback.SetProgressRange(0, kCorvelIdLength);
  if (!ReadBoardEEPROM(board, image.data(), kCorvelIdLength, nullptr)) return false;
  // Vendor and board ID are the chip's first four bytes: 34 12 78 56 give "1234" and "5678".
  readout->vendor = HexBytes(&image[0]);
  readout->board = HexBytes(&image[2]);
  return true;
}

bool WriteIdBlock(const BoardTarget& board, const std::uint8_t* ids, std::uint32_t address) {
  if (WriteBoardEEPROM(board, ids, kIdBlockLength, address)) return true;
  board.link.feedback.ShowError("Could not update device ID!");
  return false;
}

// The IDs at 12..15, then the 48-byte head with its checksum recomputed.
bool WriteDravin5231Ids(const BoardTarget& board, const std::uint8_t* ids) {
  IFeedback& feedback = board.link.feedback;
  if (!WriteBoardEEPROM(board, ids, kIdBlockLength, kBslVendorIdOffset)) {
    feedback.ShowError("Could not update device ID!");
    return false;
  }
  std::array<std::uint8_t, kBslHeadLength> head{};
  // The head is read back after the ID write because the checksum sums the words at 8..32, which
  // include the new IDs at 12; read earlier, it would be computed over the old ones.
  if (!ReadBoardEEPROM(board, head.data(), kBslHeadLength, nullptr)) {
    feedback.ShowError("Could not read board image!");
    return false;
  }
  StoreBslHeaderChecksum(head.data());
  if (!WriteBoardEEPROM(board, head.data(), kBslHeadLength, 0)) {
    feedback.ShowError("Could not update device ID!");
    return false;
  }
  feedback.ShowError("Updated device ID!");
  return true;
}

bool IsKnownChipClass(int chipClass) {
  return chipClass == kChipClassDravin5208 || chipClass == kChipClassDravin5231 || chipClass == kChipClassCorvel;
}

// Where the ID block of the chip class lies; false when no read has found it.
bool IdBlockAddress(const IdState& ids, int chipClass, std::uint32_t* address) {
  switch (chipClass) {
    case kChipClassDravin5208:
      *address = ids.idRecordOffset;
      // Position 0 can stand for "none" because a found entry's IDs lie at its offset + 4, so at 4
      // or above.
      return *address != 0;
    case kChipClassDravin5231:
      *address = kBslVendorIdOffset;
      return true;
    default:
      *address = 0;
      // Any class not named above lands here with address 0, so unknown classes must be ruled out
      // first, as WriteBoardIds does with IsKnownChipClass.
      return true;
  }
}

}  // namespace

IdReadout ReadBoardIds(const BoardTarget& board) {
  IdReadout readout;
  readout.located = true;
  readout.ids = board.ids;
  bool read = true;
  switch (board.chipClass) {
    case kChipClassDravin5208:
      read = ReadDravin5208Ids(board, &readout);
      break;
    case kChipClassDravin5231:
      read = ReadDravin5231Ids(board, &readout);
      break;
    case kChipClassCorvel:
      read = ReadCorvelIds(board, &readout);
      break;
    default:
      // `read` stays true for an unknown class, so the caller gets empty texts with `located`
      // false, not a failed read.
      board.link.feedback.ShowError("Unknown device ID!");
      LocationFailed(board.link.feedback, &readout);
      break;
  }
  // The texts are dropped but the positions are kept: the -1 that class 1 stores for a missing
  // signature reaches the caller through this return.
  if (!read) return IdReadout{false, false, true, {}, {}, readout.ids};
  readout.read = true;
  return readout;
}

bool WriteBoardIds(const BoardTarget& board, const std::string& vendorText, const std::string& boardText) {
  IFeedback& feedback = board.link.feedback;
  std::uint16_t vendorId = 0, boardId = 0;
  if (!ParseIdText(vendorText, &vendorId)) {
    feedback.ShowError(InvalidIdMessage("Vendor ID", vendorText));
    return false;
  }
  if (!ParseIdText(boardText, &boardId)) {
    feedback.ShowError(InvalidIdMessage("Board ID", boardText));
    return false;
  }
  std::array<std::uint8_t, kIdBlockLength> ids{};
  bytes::PutU16le(&ids[0], vendorId);
  bytes::PutU16le(&ids[2], boardId);
  feedback.SetProgressRange(0, kIdBlockLength);

  const int chipClass = board.chipClass;
  if (!IsKnownChipClass(chipClass)) {
    feedback.ShowError("Unknown device ID!");
    return false;
  }
  std::uint32_t address = 0;
  if (!IdBlockAddress(board.ids, chipClass, &address)) {
    feedback.ShowError("Could not update device ID: no ID entry was found in the Boot Script!");
    return false;
  }
  // A block the write would leave out, whole or in part, is refused.
  if (LeftOutBytes(board.path, address, kIdBlockLength) != 0) {
    // On a protecting path class 1 (address 12) and Corvel (address 0) end here, and class 0 when
    // its IDs lie at 4 or 12; at 20 nothing is left out.
    feedback.ShowError(
        "The device ID lies in the protected PCI configuration space: check \"Override PCI "
        "config. space\" to update it!");
    return false;
  }
  if (chipClass == kChipClassDravin5231) return WriteDravin5231Ids(board, ids.data());
  return WriteIdBlock(board, ids.data(), address);
}
