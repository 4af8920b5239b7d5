// SPDX-License-Identifier: MIT
#include "platform/os/resulttext.h"

// The system keeps no texts for these codes here: the texts Windows gives
// the codes that this program's backends answer with.
std::string SystemTextOf(std::int32_t code) {
  switch (static_cast<std::uint32_t>(code)) {
    case 0x80004001u:
      return "Not implemented";
    case 0x80004002u:
      return "No such interface supported";
    case 0x80004003u:
      return "Invalid pointer";
    case 0x80004005u:
      return "Unspecified error";
    case 0x80070005u:
      return "Access is denied.";
    case 0x8007000Eu:
      return "Not enough memory resources are available to complete this operation.";
    case 0x8007001Fu:
      return "A device attached to the system is not functioning.";
    case 0x80070037u:
      return "The specified network resource or device is no longer available.";
    case 0x80070057u:
      return "The parameter is incorrect.";
    case 0x800700AAu:
      return "The requested resource is in use.";
    default:
      return std::string();
  }
}
