// SPDX-License-Identifier: MIT
#include "tests/app/sweep/operations.h"

#include <algorithm>

namespace {

using sim::LogEntry;
using sim::RequestKind;

constexpr std::uint8_t kBoardEepromDevice = 0xA0;
constexpr std::uint8_t kDecoderDevice = 0x10;
constexpr std::uint8_t kDspEepromDevice = 0xA2;
constexpr std::uint32_t kDspImageLength = 2 * (16 + 256) + 11;  // the default boards' decoder image
constexpr std::uint32_t kDspPage = 64;
constexpr std::uint32_t kEraseStart = 65535;
constexpr std::uint32_t kEraseChunk = 241;
constexpr std::uint32_t kChipStartBlock = 64;  // the default class-1 board's
constexpr std::uint32_t kConfigRegion = 0xC0;
constexpr std::size_t kChipProbeLength = 100;

// One board of the device ID on a bench of the category. A class-1 EEPROM
// is cut to 128 KiB: enough for the erase, which starts at 0xFFFF.
std::vector<sim::BoardConfig> OneBoard(const std::string& deviceId, const GUID& category) {
  sim::BoardConfig config = SimBoard("Board " + deviceId, deviceId, category);
  if (deviceId == "5231") config.boardEeprom.resize(128 * 1024);
  return {config};
}
std::vector<sim::BoardConfig> VideoBench(const std::string& deviceId) { return OneBoard(deviceId, KSCATEGORY_VIDEO); }
std::vector<sim::BoardConfig> DeviceBench(const std::string& deviceId) {
  return OneBoard(deviceId, CLSID_DeviceControlCategory);
}

bool IsBoardWrite(const LogEntry& e) {
  return e.kind == RequestKind::BoardWrite ||
         (e.kind == RequestKind::I2CWrite && e.deviceAddress == kBoardEepromDevice);
}
bool IsDataRequest(const LogEntry& e) { return e.kind == RequestKind::BoardRead || e.kind == RequestKind::BoardWrite; }

Expected Succeeding(std::vector<std::string> messages, std::optional<std::string> status) {
  Expected e;
  e.messages = std::move(messages);
  e.status = std::move(status);
  return e;
}

Expected Failing(std::vector<std::string> messages, std::optional<std::string> status,
                 std::optional<int> progress = std::nullopt) {
  Expected e;
  e.succeeds = false;
  e.messages = std::move(messages);
  e.status = std::move(status);
  e.progress = progress;
  return e;
}

std::string BoardReadFailure(const Failure& f) {
  switch (f.Request().kind) {
    case RequestKind::I2CRead:
      return "ReadEEPROM: I2C-read to Board EEPROM failed";
    case RequestKind::DeviceEnum:
      return "ReadBoardEEPROM: Device Enum-read to driver failed";
    default:
      return "ReadBoardEEPROM: Access-read to Board-EEPROM failed";
  }
}

std::string BoardWriteFailure(const Failure& f) {
  switch (f.Request().kind) {
    case RequestKind::I2CWrite:
      return "WriteEEPROM: I2C-write to Board-EEPROM failed";
    case RequestKind::DeviceEnum:
      return "WriteEEPROM: Device Enum-read to driver failed";
    default:
      return "WriteEEPROM failed (" + std::to_string(f.Request().addressValue - f.TransferStart()) + ")";
  }
}

Expected BoardSave(const Failure& f) {
  if (!f.k) return Succeeding({}, "Board EEPROM content successfully stored to file!");
  return Failing({BoardReadFailure(f)}, "Reading out Board EEPROM content failed!!!", 0);
}

// Once the write has begun, "Write" of the IDs waits for a new ID read.
Expected BoardProgram(const Failure& f) {
  Expected e;
  if (!f.k)
    e = Succeeding({"Please reboot the system to apply the new settings!"},
                   "Board-EEPROM content successfully written to EEPROM!");
  // The verification's read-back comes after the last write.
  else if (IsBoardWrite(f.Request()) || f.FollowedBy(IsBoardWrite))
    e = Failing({BoardWriteFailure(f)}, "Writing to Board-EEPROM failed!!!", 0);
  else
    e = Failing({BoardReadFailure(f)}, "Reading Board-EEPROM failed!!!", 0);
  e.writeIdsEnabled = false;
  return e;
}

// A class-0 configuration region: the chip's first 100 bytes are read for
// its boot script, the user is asked, then the image is written at 0xC0.
Expected ConfigRegionProgram(const Failure& f) {
  if (f.k && f.BoardReadsBefore() < kChipProbeLength)
    return Failing({BoardReadFailure(f), "Could not read EEPROM!"}, std::nullopt);
  Expected e = BoardProgram(f);
  e.messages.insert(e.messages.begin(), "Start writing EEPROM config at address 0xC0!");
  return e;
}

// Both decoder transfers: the preparation (register read, two writes), a
// probe at page 0, the pages, and the restore (two writes), whose failure
// fails the run but keeps what was transferred.
Expected DspTransfer(const Failure& f, bool save) {
  Expected done;
  done.status =
      save ? "DSP EEPROM content successfully stored to file!" : "EEPROM content successfully written to EEPROM!";
  if (!save) done.messages = {"Please reboot the system to feed the new settings into the channel decoder!"};
  if (!f.k) return done;
  const std::string failed = save ? "Reading out DSP EEPROM content failed!!!" : "Writing to EEPROM failed!!!";
  const LogEntry& r = f.Request();
  const auto toDsp = [](const LogEntry& e) { return e.deviceAddress == kDspEepromDevice; };
  if (r.deviceAddress == kDecoderDevice) {
    if (r.kind == RequestKind::I2CRead)
      return Failing({"PrepareChDecGPIO3: I2C-read from channel decoder failed!"}, failed, 0);
    if (f.FollowedBy(toDsp)) {
      Expected e = Failing({"PrepareChDecGPIO3: I2C-write to channel decoder failed!"}, failed, 0);
      e.decoderRestored = false;
      return e;
    }
    // The decoder may be left switched away from its lines: the run fails,
    // with every page saved or written.
    Expected e = Failing({"RestoreChDecSettings: I2C-write to channel decoder failed!"},
                         save ? "DSP EEPROM content stored to file, but the channel decoder's settings could not "
                                "be restored!"
                              : "EEPROM content written to EEPROM, but the channel decoder's settings could not be "
                                "restored!");
    if (!save) e.messages.push_back(done.messages.front());
    e.kept = true;
    e.decoderRestored = false;
    return e;
  }
  // A failed probe switches the decoder to the other mode, in which the
  // bench's boards do not answer: the first page then fails.
  const std::string page = std::to_string(r.addressValue / kDspPage);
  return Failing({save ? "ReadEEPROM: I2C-read to DSP EEPROM failed (page " + page + ")!"
                       : "ReadEEPROM: I2C-write to DSP EEPROM failed (page " + page + ")!"},
                 failed, 0);
}

Expected ReadIds(const Failure& f) {
  if (!f.k) return {};
  Expected e = Failing({BoardReadFailure(f)}, std::nullopt);
  e.writeIdsEnabled = false;
  return e;
}

// The IDs come from the first transfer; the START block lookup after it
// only loses the block's position when it fails.
Expected ReadClass1Ids(const Failure& f) {
  if (f.k && f.Transfer() > 0) return Succeeding({BoardReadFailure(f)}, std::nullopt);
  return ReadIds(f);
}

Expected WriteIds(const Failure& f) {
  if (!f.k) return Succeeding({}, "Updated device ID!");
  return Failing({BoardWriteFailure(f), "Could not update device ID!"}, std::nullopt);
}

// IDs, then the header read back, then the header with its new checksum.
Expected WriteClass1Ids(const Failure& f) {
  if (!f.k) return Succeeding({"Updated device ID!"}, "Updated device ID!");
  if (f.Transfer() == 1) return Failing({BoardReadFailure(f), "Could not read board image!"}, std::nullopt);
  return WriteIds(f);
}

Expected Erase(const Failure& f) {
  if (!f.k) return Succeeding({"Finished erasing EEPROM (Size 1024)!"}, std::nullopt);
  const std::string address = std::to_string(kEraseStart + kEraseChunk * f.Transfer());
  return Failing({BoardWriteFailure(f), "Erasing EEPROM failed! (Size " + address + ")!"}, "Erasing EEPROM failed!");
}

// Settings.
void SelectDsp(DialogRig& rig) { ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, 1)); }
void Select256Bytes(DialogRig& rig) { ASSERT_TRUE(rig.Window().Click(IDC_RADIO_256BYTE)); }

// An earlier file at the target on every other run; none on the rest.
void EarlierFile(DialogRig& rig, std::size_t k) {
  if (k % 2) rig.files.files[kSaveTarget] = std::vector<std::uint8_t>(10, 0x5A);
}

// The image to program: the board's own content with one byte changed
// outside every structure the chip-class rules look at.
void BoardImage(DialogRig& rig) {
  const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
  std::vector<std::uint8_t> image(eeprom.begin(), eeprom.begin() + rig.dlg.EepromSize());
  image[200] ^= 0xFF;
  rig.files.files[kImagePath] = image;
}
void DspImage(DialogRig& rig) {
  const std::vector<std::uint8_t>& dsp = rig.bench.GetBoard(0).DspEeprom();
  std::vector<std::uint8_t> image(dsp.begin(), dsp.begin() + kDspImageLength);
  image[20] ^= 0xFF;
  rig.files.files[kImagePath] = image;
}

// The user's actions.
std::function<void(DialogRig&)> ThroughFileDialog(int button, std::string path) {
  return [button, path](DialogRig& rig) {
    rig.toolkit.SetFileDialogHandler([path](const ui::FileDialogRequest&, std::string* chosen) {
      *chosen = path;
      return ui::FileDialogResult::Ok;
    });
    ASSERT_TRUE(rig.Window().Click(button));
    rig.dlg.JoinWorker();
  };
}
std::function<void(DialogRig&)> Press(int button) {
  return [button](DialogRig& rig) {
    ASSERT_TRUE(rig.Window().Click(button));
    rig.dlg.JoinWorker();
  };
}

void OutcomeOf(DialogRig& rig, const Expected& e) {
  EXPECT_EQ(rig.dlg.LastOutcome(), e.succeeds ? Outcome::Succeeded : Outcome::Failed);
}

std::vector<std::uint8_t> SavedBoard(DialogRig& rig) {
  const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
  return {eeprom.begin(), eeprom.begin() + rig.dlg.EepromSize()};
}
std::vector<std::uint8_t> SavedDsp(DialogRig& rig) { return rig.bench.GetBoard(0).DspEeprom(); }

Operation Save(std::string name, std::vector<sim::BoardConfig> boards, bool dsp, bool small) {
  Operation op;
  op.name = std::move(name);
  op.boards = std::move(boards);
  op.setUp = [dsp, small](DialogRig& rig, std::size_t k) {
    if (dsp) SelectDsp(rig);
    if (small) Select256Bytes(rig);
    EarlierFile(rig, k);
  };
  op.run = ThroughFileDialog(IDC_SAVE_TO_FILE, kSaveTarget);
  op.expect = [dsp](const Failure& f) { return dsp ? DspTransfer(f, true) : BoardSave(f); };
  op.saved = dsp ? SavedDsp : SavedBoard;
  op.check = OutcomeOf;
  return op;
}

Operation Program(std::string name, std::vector<sim::BoardConfig> boards, bool dsp, bool small) {
  Operation op;
  op.name = std::move(name);
  op.boards = std::move(boards);
  op.setUp = [dsp, small](DialogRig& rig, std::size_t) {
    if (dsp) SelectDsp(rig);
    if (small) Select256Bytes(rig);
    if (dsp)
      DspImage(rig);
    else
      BoardImage(rig);
  };
  op.run = ThroughFileDialog(IDC_WRITE_EEPROM, kImagePath);
  op.expect = [dsp](const Failure& f) { return dsp ? DspTransfer(f, false) : BoardProgram(f); };
  op.check = OutcomeOf;
  return op;
}

// An image that its chip-class rule places away from address 0: a class-1
// configuration image at the chip's START block, or a class-0 configuration
// region at 0xC0. All of it lies above the PCI configuration region, so all
// of it is written and verified, with the override or without.
Operation PlacedProgram(std::string name, std::vector<sim::BoardConfig> boards, bool startImage, bool overridePci) {
  std::vector<std::uint8_t> image(64, startImage ? 0x5C : 0x3A);
  if (startImage) std::copy_n("START", 5, image.begin());
  const std::uint32_t at = startImage ? kChipStartBlock : kConfigRegion;
  Operation op;
  op.name = std::move(name) + (overridePci ? ", override" : ", no override");
  op.boards = std::move(boards);
  op.setUp = [image, overridePci](DialogRig& rig, std::size_t) {
    // Disabled on the device-access bench, whose path ignores it: set directly.
    if (!overridePci) rig.Window().SetCheck(IDC_OVERRIDE_PCI, BST_UNCHECKED);
    rig.files.files[kImagePath] = image;
  };
  op.run = ThroughFileDialog(IDC_WRITE_EEPROM, kImagePath);
  op.expect = startImage ? BoardProgram : ConfigRegionProgram;
  op.check = [image, at](DialogRig& rig, const Expected& e) {
    OutcomeOf(rig, e);
    if (!e.succeeds) return;
    const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), eeprom.begin() + at)) << "image not whole at " << at;
  };
  return op;
}

Operation IdRead(std::string name, std::vector<sim::BoardConfig> boards, std::string vendor, std::string board,
                 std::function<Expected(const Failure&)> expect) {
  Operation op;
  op.name = std::move(name);
  op.boards = std::move(boards);
  op.setUp = [](DialogRig& rig, std::size_t) {
    rig.Window().SetText(IDC_VENDOR_ID, "");
    rig.Window().SetText(IDC_BOARD_ID, "");
  };
  op.run = Press(IDC_READ_IDS);
  op.expect = std::move(expect);
  // A failed read leaves the fields as they were.
  op.check = [vendor, board](DialogRig& rig, const Expected& e) {
    EXPECT_EQ(rig.Window().GetText(IDC_VENDOR_ID), e.succeeds ? vendor : "");
    EXPECT_EQ(rig.Window().GetText(IDC_BOARD_ID), e.succeeds ? board : "");
  };
  return op;
}

Operation IdWrite(std::string name, std::vector<sim::BoardConfig> boards,
                  std::function<Expected(const Failure&)> expect) {
  Operation op;
  op.name = std::move(name);
  op.boards = std::move(boards);
  op.setUp = [](DialogRig& rig, std::size_t) {
    ASSERT_TRUE(rig.Window().TypeText(IDC_VENDOR_ID, "ABCD"));
    ASSERT_TRUE(rig.Window().TypeText(IDC_BOARD_ID, "1234"));
  };
  op.run = Press(IDC_WRITE_IDS);
  op.expect = std::move(expect);
  return op;
}

}  // namespace

std::size_t Failure::Transfer() const {
  const auto end = counted->begin() + static_cast<long>(k);
  return static_cast<std::size_t>(std::count_if(counted->begin(), end,
                                                [](const LogEntry& e) { return e.kind == RequestKind::DeviceEnum; })) -
         1;
}

std::uint32_t Failure::TransferStart() const {
  std::size_t i = k - 1;
  while (i > 0 && (*counted)[i].kind != RequestKind::DeviceEnum) --i;
  const auto first = std::find_if(counted->begin() + static_cast<long>(i), counted->end(), IsDataRequest);
  return first == counted->end() ? 0 : first->addressValue;
}

std::size_t Failure::BoardReadsBefore() const {
  return static_cast<std::size_t>(
      std::count_if(counted->begin(), counted->begin() + static_cast<long>(k - 1), [](const LogEntry& e) {
        return e.kind == RequestKind::BoardRead ||
               (e.kind == RequestKind::I2CRead && e.deviceAddress == kBoardEepromDevice);
      }));
}

bool Failure::FollowedBy(const std::function<bool(const LogEntry&)>& match) const {
  return std::any_of(counted->begin() + static_cast<long>(k), counted->end(), match);
}

std::vector<Operation> BoardProgramOperations() {
  return {Program("program board, I2C (4146)", VideoBench("4146"), false, false),
          Program("program board, device access (5208, 256 B)", DeviceBench("5208"), false, true),
          Program("program board, device access wide (5231)", DeviceBench("5231"), false, false)};
}

std::vector<Operation> SweptOperations() {
  std::vector<Operation> ops = {
      Save("save board, I2C (4146)", VideoBench("4146"), false, false),
      Save("save board, device access (5208, 256 B)", DeviceBench("5208"), false, true),
      Save("save board, device access wide (5231)", DeviceBench("5231"), false, false),
      Save("save DSP, I2C bench (4146)", VideoBench("4146"), true, false),
      Save("save DSP, device bench (5231)", DeviceBench("5231"), true, false),
  };
  for (Operation& op : BoardProgramOperations()) ops.push_back(std::move(op));
  // Long enough for a spread of failures instead of every one.
  ops.push_back(Program("program board, device access (5208, 1 KiB)", DeviceBench("5208"), false, false));
  ops.push_back(Program("program DSP, I2C bench (4146)", VideoBench("4146"), true, false));
  ops.push_back(Program("program DSP, device bench (5231)", DeviceBench("5231"), true, false));
  ops.push_back(IdRead("read IDs, class 0 (5208)", DeviceBench("5208"), "3E7C", "5208", ReadIds));
  ops.push_back(IdRead("read IDs, class 1 (5231)", DeviceBench("5231"), "5A4E", "D331", ReadClass1Ids));
  ops.push_back(IdRead("read IDs, class 2 (4146)", DeviceBench("4146"), "7A19", "4146", ReadIds));
  ops.push_back(IdRead("read IDs, class 2, I2C (4146)", VideoBench("4146"), "7A19", "4146", ReadIds));
  ops.push_back(IdWrite("write IDs, class 0 (5208)", DeviceBench("5208"), WriteIds));
  ops.push_back(IdWrite("write IDs, class 1 (5231)", DeviceBench("5231"), WriteClass1Ids));
  ops.push_back(IdWrite("write IDs, class 2 (4146)", DeviceBench("4146"), WriteIds));
  ops.push_back(IdWrite("write IDs, class 2, I2C (4146)", VideoBench("4146"), WriteIds));
  for (bool overridePci : {true, false}) {
    ops.push_back(
        PlacedProgram("program START image at the chip's block, I2C (5231)", VideoBench("5231"), true, overridePci));
    ops.push_back(PlacedProgram("program START image at the chip's block, device access wide (5231)",
                                DeviceBench("5231"), true, overridePci));
    ops.push_back(PlacedProgram("program region at 0xC0, I2C (5208)", VideoBench("5208"), false, overridePci));
    ops.push_back(
        PlacedProgram("program region at 0xC0, device access (5208)", DeviceBench("5208"), false, overridePci));
  }
  Operation erase;
  erase.name = "erase, class 1 (5231)";
  erase.boards = DeviceBench("5231");
  erase.setUp = [](DialogRig&, std::size_t) {};
  erase.run = Press(IDC_ERASE);
  erase.expect = Erase;
  ops.push_back(std::move(erase));
  return ops;
}
