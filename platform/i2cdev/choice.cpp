// SPDX-License-Identifier: MIT
#include "platform/i2cdev/choice.h"

#include <algorithm>
#include <cctype>

namespace i2cdev {
namespace {

// Decides for each I2C adapter whether it is listed, and with which board ID, or why it is left
// out. With no bus named, ConsiderAdapters judges each adapter by ByDefault; otherwise it counts
// the matches first, and only a single match goes on to Named, where a given board overrides the
// PCI one. An empty strLeftOut marks a listed adapter, and DescribeAdapter chooses its wording by
// it.
bool IsNumber(const std::string& text) {
  // Six digits at most keep std::stoi in Names within an int; a longer run of digits is compared
  // as a name.
  return !text.empty() && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "3" and "/dev/i2c-3" name adapter 3; any other text names adapters by name.
bool Names(const std::string& bus, const I2cAdapter& adapter) {
  const std::string node = "/dev/i2c-";
  // Compared by value, so "03" names adapter 3 too.
  if (IsNumber(bus)) return std::stoi(bus) == adapter.nNumber;
  if (bus.compare(0, node.size(), node) == 0 && IsNumber(bus.substr(node.size())))
    return std::stoi(bus.substr(node.size())) == adapter.nNumber;
  return bus == adapter.strName;
}

std::string Label(const I2cAdapter& adapter) {
  return "i2c-" + std::to_string(adapter.nNumber) + " \"" + adapter.strName + "\"";
}

std::string NamedAdapterFault(const std::vector<I2cAdapter>& adapters, const std::string& bus, std::size_t matches) {
  std::string fault = "--i2c-bus=" + bus + ": " +
                      (matches == 0 ? "no adapter has that number or name" : "several adapters have that name") + " (";
  if (adapters.empty()) return fault + "the system shows no I2C adapter)";
  for (std::size_t i = 0; i < adapters.size(); ++i) fault += (i ? ", " : "") + Label(adapters[i]);
  return fault + ")";
}

ConsideredAdapter ByDefault(const I2cAdapter& adapter) {
  if (adapter.strNotPci.empty()) return {adapter, adapter.strDevice, ""};
  return {adapter, "",
          adapter.strNotPci + " (--i2c-bus=" + std::to_string(adapter.nNumber) + " --board=MODEL takes it)"};
}

ConsideredAdapter Named(const I2cAdapter& adapter, const std::string& board) {
  if (!board.empty()) return {adapter, board, ""};
  if (adapter.strNotPci.empty()) return {adapter, adapter.strDevice, ""};
  return {adapter, "", adapter.strNotPci + ", so it does not tell the board: name it with --board=MODEL"};
}

}  // namespace

std::vector<ConsideredAdapter> ConsiderAdapters(const std::vector<I2cAdapter>& adapters, const AdapterChoice& choice,
                                                std::string* error) {
  error->clear();
  std::vector<ConsideredAdapter> considered;
  // strBoard is not consulted here: a board applies only to a named bus.
  if (choice.strBus.empty()) {
    for (const I2cAdapter& adapter : adapters) considered.push_back(ByDefault(adapter));
    return considered;
  }
  // Counted before the loop, because a name shared by two adapters must leave out both, not pick
  // the first.
  const auto matches = static_cast<std::size_t>(std::count_if(
      adapters.begin(), adapters.end(), [&choice](const I2cAdapter& a) { return Names(choice.strBus, a); }));
  if (matches != 1) *error = NamedAdapterFault(adapters, choice.strBus, matches);
  for (const I2cAdapter& adapter : adapters) {
    if (matches == 1 && Names(choice.strBus, adapter)) {
      considered.push_back(Named(adapter, choice.strBoard));
      // Said whether or not the adapters are listed: nothing else explains the empty list.
      if (!considered.back().strLeftOut.empty())
        *error = "--i2c-bus=" + choice.strBus + ": " + Label(adapter) + ": " + considered.back().strLeftOut;
    } else {
      // With 0 or 2 matches every adapter ends up here, the matching ones included.
      considered.push_back(
          {adapter, "",
           "--i2c-bus=" + choice.strBus + " names " + (matches == 1 ? "another adapter" : "no single adapter")});
    }
  }
  return considered;
}

std::string DescribeAdapter(const ConsideredAdapter& considered) {
  const I2cAdapter& adapter = considered.adapter;
  if (!considered.strLeftOut.empty()) return Label(adapter) + ": left out: " + considered.strLeftOut;
  const std::string line = Label(adapter) + ": board " + considered.strBoard + " (";
  const std::string pci =
      adapter.strNotPci.empty() ? "PCI " + adapter.strVendor + ":" + adapter.strDevice : adapter.strNotPci;
  // The mark depends on a difference: --board=5231 on an adapter whose PCI device is 5231 reads as
  // if no board were given.
  return line + (considered.strBoard != adapter.strDevice ? "--board; " : "") + pci + ")";
}

}  // namespace i2cdev
