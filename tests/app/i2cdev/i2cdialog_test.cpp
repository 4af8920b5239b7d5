// SPDX-License-Identifier: MIT
// The dialog on the i2c-dev backend that --backend=i2c wires in: a fake
// sysfs tree with one PCI adapter and a fake bus below it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/quillondlg.h"
#include "app/resource.h"
#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"
#include "platform/i2cdev/runtime.h"
#include "tests/support/fakebus.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/memoryfiles.h"

TEST(I2cDevDialog, InitialisationTakesTheI2CPathAndSize256AsForTheVideoCategory) {
  FakeSysfs sysfs;
  sysfs.AddAdapter(4, "Corvel I2C", sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"}));
  auto wires = std::make_shared<FakeWires>();
  std::ostringstream errors;
  i2cdev::I2cDevOptions options;
  options.sysfsRoot = sysfs.Root();
  options.errors = &errors;
  i2cdev::I2cDevRuntime runtime(options, std::make_shared<FakeBusOpener>(wires));
  ui::HeadlessToolkit toolkit;
  MemoryFileSystem files;
  FakePause pause;
  CWinApp app(PlatformServices{&toolkit, &runtime, &files, &pause});
  app.SetAppName("quillon");
  CQuillonDlg dlg("", nullptr, app);

  ASSERT_TRUE(dlg.Create());
  ui::HeadlessWindow& window = *toolkit.Window(IDD_QUILLON_DIALOG);
  window.Appear();
  dlg.JoinWorker();

  EXPECT_TRUE(toolkit.MessageBoxes().empty()) << toolkit.MessageBoxes()[0].text;
  ASSERT_EQ(window.GetCount(IDC_CAPTURE_FILTER), 1);
  EXPECT_EQ(window.GetItemText(IDC_CAPTURE_FILTER, 0), "0: Corvel I2C");
  EXPECT_EQ(window.Title(), "Corvel & Dravin Quillon");  // real boards: no "simulated"
  EXPECT_TRUE(dlg.IsI2CSelected());
  EXPECT_EQ(dlg.EepromSize(), 256);
  EXPECT_EQ(window.GetCheck(IDC_RADIO_256BYTE), BST_CHECKED);
  EXPECT_EQ(window.GetCheck(IDC_RADIO_1KBYTE), BST_UNCHECKED);
  EXPECT_EQ(dlg.ChipClass(), 2);
  EXPECT_TRUE(window.IsEnabled(IDC_OVERRIDE_PCI));
  // The IDs were read over the bus: the fake answers 0xC0, 0xC1, ...
  EXPECT_FALSE(wires->transfers.empty());
  EXPECT_EQ(dlg.LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(errors.str(), "");
}
