// SPDX-License-Identifier: MIT
#include "workflows/boardimage.h"

#include <cstdio>
#include <string>

#include "board/boardpath.h"
#include "board/boardsize.h"
#include "board/boardtarget.h"
#include "board/readeeprom.h"
#include "driver/feedback.h"
#include "platform/file.h"

// Turns an image file into a checked write plan and compares such a plan with what the EEPROM
// holds. PlanBoardImage fills a BoardImagePlan step by step and stops at the first refusal, so a
// plan is usable only after Succeeded. CompareBoardImage takes that plan, reads the same range
// back and hands both buffers to SameBytes, which words a difference through MismatchText.
const char kEmptyImageText[] = "Nothing to write: the image file is empty!\nDownload canceled!";

Outcome PlanBoardImage(const BoardTarget& board, IFile& file, BoardImagePlan* plan) {
  IFeedback& feedback = board.link.feedback;
  if (RefuseBoardSize(board)) return Outcome::Failed;
  const std::uint32_t size = static_cast<std::uint32_t>(board.size);
  const std::int64_t fileLength = file.Length();
  // Must come before the unsigned casts below: a length of -1 would turn into a huge number and be
  // refused as too large, hiding the file's own fault.
  if (fileLength < 0) {
    feedback.ShowMessage({MessageKind::Error, "File can't be read", "", file.LastFault()});
    return Outcome::Failed;
  }
  // Writing past the selected size would run beyond the EEPROM.
  if (static_cast<std::uint64_t>(fileLength) > size) {
    feedback.ShowError("The image file (" + std::to_string(fileLength) +
                       " bytes) is larger than the selected EEPROM size (" + std::to_string(size) +
                       " bytes)!\nDownload canceled!");
    return Outcome::Failed;
  }
  if (fileLength == 0) {
    feedback.ShowError(kEmptyImageText);
    return Outcome::Failed;
  }
  // Before the file is read into memory: no start address would take it.
  if (static_cast<std::uint64_t>(fileLength) > kBoardEepromLimit) {
    feedback.ShowMessage({MessageKind::Error, "Writting more than 4MB is not suported", "Error", ""});
    return Outcome::Failed;
  }
  // The cast loses nothing, as the length was found to be no larger than the 32-bit size.
  plan->length = static_cast<std::uint32_t>(fileLength);
  if (!AllocateBuffer(feedback, &plan->image, plan->length)) return Outcome::Failed;
  std::string fault;
  if (!ReadExactly(file, plan->image.data(), plan->length, &fault)) {
    feedback.ShowMessage({MessageKind::Error, "File can't be read", "", fault});
    return Outcome::Failed;
  }

  const Outcome chosen = ChooseImageStart(board, plan->image.data(), plan->length, &plan->placement);
  if (chosen != Outcome::Succeeded) return chosen;
  const std::uint32_t start = plan->placement.start;
  // The length alone fitted, but the start address moves it: 1000 bytes at address 100 end at 1100
  // and are refused for a size of 1024. The sum is made in 64 bits so that it can't wrap to a
  // small value.
  if (std::uint64_t{start} + plan->length > size) {
    feedback.ShowError("The image (" + std::to_string(plan->length) + " bytes) does not fit into the " +
                       std::to_string(size) + "-byte EEPROM at address " + std::to_string(start) +
                       "!\nDownload canceled!");
    return Outcome::Failed;
  }
  plan->first = LeftOutBytes(board.path, start, plan->length);
  // Keeps length - first above zero. With 16 bytes left out of a 12-byte image, the unsigned
  // subtraction in CompareBoardImage would wrap to about 4 billion.
  if (plan->first >= plan->length) {
    feedback.ShowError(
        "Nothing to write: the whole image lies in the protected PCI configuration "
        "space (first 16 bytes).\nCheck \"Override PCI config. space\" to write it.");
    return Outcome::Failed;
  }
  return Outcome::Succeeded;
}

bool SameBytes(IFeedback& feedback, const std::uint8_t* expected, const std::uint8_t* found, std::uint32_t count,
               std::uint32_t address, std::string* difference) {
  std::uint32_t differing = 0, firstAddress = 0;
  std::uint8_t firstExpected = 0, firstFound = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (expected[i] == found[i]) continue;
    // The count before the increment is 0 only at the first difference, so later ones just add up.
    // With address 0x100 and differences at i = 5 and 9, 0x105 and a count of 2 are reported.
    if (differing++ == 0) {
      firstAddress = address + i;
      firstExpected = expected[i];
      firstFound = found[i];
    }
  }
  if (differing) feedback.OnVerifyMismatch(firstAddress, firstExpected, firstFound, differing);
  // Equal bytes leave the caller's string as it was.
  if (differing && difference) *difference = MismatchText(firstAddress, firstExpected, firstFound, differing);
  return differing == 0;
}

std::string MismatchText(std::uint32_t address, std::uint8_t expected, std::uint8_t found, std::uint32_t count) {
  // The longest text, with an eight-digit address and a ten-digit count, takes 82 characters and
  // the terminator.
  char text[96];
  std::snprintf(text, sizeof text, "first difference at 0x%06X, expected 0x%02X, found 0x%02X; %u %s",
                static_cast<unsigned>(address), expected, found, static_cast<unsigned>(count),
                count == 1 ? "byte differs" : "bytes differ");
  return text;
}

ReadBack CompareBoardImage(const BoardTarget& board, const BoardImagePlan& plan, std::string* difference) {
  const std::uint32_t count = plan.length - plan.first;
  const std::uint32_t address = plan.placement.start + plan.first;
  std::vector<std::uint8_t> readBack;
  // A buffer that can't be had counts as a failed read, not as a difference.
  if (!AllocateBuffer(board.link.feedback, &readBack, count)) return ReadBack::ReadFailed;
  if (!ReadBoardRange(board, readBack.data(), address, count)) return ReadBack::ReadFailed;
  return SameBytes(board.link.feedback, plan.image.data() + plan.first, readBack.data(), count, address, difference)
             ? ReadBack::Equal
             : ReadBack::Differs;
}
