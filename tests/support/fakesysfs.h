// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/tempfolder.h"

// A sysfs tree in a temporary folder, laid out as the kernel lays it out:
// devices under devices/, adapters listed by links in bus/i2c/devices (or,
// as older kernels have it, class/i2c-adapter), each with a "device" link to
// the device that registered it.
class FakeSysfs {
 public:
  enum class Listing { Bus, Class };

  struct PciIds {
    std::string vendor, device, subsysVendor, subsysDevice;  // "0x1a2b"; empty: attribute missing
  };

  std::string Root() const { return m_root.string(); }

  // A PCI function devices/pci0000:00/<slot> with the given attributes.
  std::filesystem::path AddPci(const std::string& slot, const PciIds& ids) {
    const auto folder = m_root / "devices" / "pci0000:00" / slot;
    std::filesystem::create_directories(folder);
    Attribute(folder / "vendor", ids.vendor);
    Attribute(folder / "device", ids.device);
    Attribute(folder / "subsystem_vendor", ids.subsysVendor);
    Attribute(folder / "subsystem_device", ids.subsysDevice);
    return folder;
  }

  // A device without PCI IDs (a platform controller, say).
  std::filesystem::path AddPlainDevice(const std::string& name) {
    const auto folder = m_root / "devices" / "platform" / name;
    std::filesystem::create_directories(folder);
    return folder;
  }

  // Adapter i2c-N registered by `parent`; returns its folder.
  std::filesystem::path AddAdapter(int n, const std::string& name, const std::filesystem::path& parent,
                                   Listing listing = Listing::Bus) {
    const std::string entry = "i2c-" + std::to_string(n);
    const auto folder = parent / entry;
    std::filesystem::create_directories(folder);
    Attribute(folder / "name", name + "\n");
    std::filesystem::create_directory_symlink(parent, folder / "device");
    const auto list = listing == Listing::Bus ? m_root / "bus" / "i2c" / "devices" : m_root / "class" / "i2c-adapter";
    std::filesystem::create_directories(list);
    std::filesystem::create_directory_symlink(folder, list / entry);
    return folder;
  }

  static void Attribute(const std::filesystem::path& file, const std::string& text) {
    if (text.empty()) return;
    std::ofstream(file) << text << (text.back() == '\n' ? "" : "\n");
  }

 private:
  TempFolder m_folder{"i2cdev-sysfs"};
  const std::filesystem::path m_root = m_folder.Root();
};
