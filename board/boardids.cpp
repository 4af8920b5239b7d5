#include "board/boardids.h"

#include <array>
#include <cstdio>
#include <string>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/readeeprom.h"
#include "board/startblockreader.h"
#include "board/writeeeprom.h"
#include "driver/devicerecord.h"
#include "driver/feedback.h"
#include "driver/registeraccess.h"
#include "driver/textconv.h"
#include "platform/bytes.h"
#include "platform/dialog/backend.h"

namespace {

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
  const BootScriptIds ids = WalkBootScript(image.data());
  if (ids.found) {
    readout->vendor = Hex4(ids.vendorId);
    readout->board = Hex4(ids.boardId);
    readout->ids.idRecordOffset = ids.idPosition;
  }
  if (!ids.valid) LocationFailed(board.link.feedback, readout);
  return true;
}

bool ReadDravin5231Ids(const BoardTarget& board, IdReadout* readout) {
  std::array<std::uint8_t, kIdReadLength> image{};
  board.link.feedback.SetProgressRange(0, kIdReadLength);
  if (!ReadBoardEEPROM(board, image.data(), kIdReadLength, nullptr)) return false;
  if (!HasBslSignature(image.data())) {
    board.link.feedback.ShowError("Invalid Boot BSL data");
    return false;
  }
  readout->vendor = HexBytes(&image[kBslVendorIdOffset]);
  readout->board = HexBytes(&image[kBslVendorIdOffset + 2]);
  CI2CRegisterAccess access(board.link, 1);
  const StartBlockReader reader(access);
  readout->ids.startOffset = reader.Status() == StartBlockReader::kValid
                                 ? static_cast<int>(reader.MarkerPosition())
                                 : kNoStartBlockOffset;
  return true;
}

bool ReadCorvelIds(const BoardTarget& board, IdReadout* readout) {
  std::array<std::uint8_t, kCorvelIdLength> image{};
  board.link.feedback.SetProgressRange(0, kCorvelIdLength);
  if (!ReadBoardEEPROM(board, image.data(), kCorvelIdLength, nullptr)) return false;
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
      board.link.feedback.ShowError("Unknown device ID!");
      LocationFailed(board.link.feedback, &readout);
      break;
  }
  if (!read) return IdReadout{false, false, {}, {}, board.ids};
  readout.read = true;
  return readout;
}

bool WriteBoardIds(const BoardTarget& board, const std::string& vendorText,
                   const std::string& boardText) {
  IFeedback& feedback = board.link.feedback;
  const auto vendorId = static_cast<std::uint16_t>(HexTextToUInt(vendorText));
  const auto boardId = static_cast<std::uint16_t>(HexTextToUInt(boardText));
  std::array<std::uint8_t, kIdBlockLength> ids{};
  bytes::PutU16le(&ids[0], vendorId);
  bytes::PutU16le(&ids[2], boardId);
  feedback.SetProgressRange(0, kIdBlockLength);
  const int chipClass = board.chipClass;
  // A protected path leaves the first 16 bytes of every source alone: there
  // the IDs of classes 1 and 2 lie, and a 4-byte ID block is left out whole.
  if ((chipClass == kChipClassDravin5231 || chipClass == kChipClassCorvel) && board.path.protectPci) {
    feedback.ShowError(
        "The device ID lies in the protected PCI configuration space: check \"Override PCI "
        "config. space\" to update it!");
    return false;
  }
  switch (chipClass) {
    case kChipClassDravin5208:
      if (board.path.protectPci) {
        feedback.ShowError(
            "The device ID can't be written over I2C while \"Override PCI config. space\" is "
            "unchecked: check it to update the ID!");
        return false;
      }
      if (board.ids.idRecordOffset == 0) {
        feedback.ShowError("Could not update device ID: no ID entry was found in the Boot Script!");
        return false;
      }
      return WriteIdBlock(board, ids.data(), board.ids.idRecordOffset);
    case kChipClassDravin5231:
      return WriteDravin5231Ids(board, ids.data());
    case kChipClassCorvel:
      return WriteIdBlock(board, ids.data(), 0);
    default:
      feedback.ShowError("Unknown device ID!");
      return false;
  }
}
