/*
 * Lets EEPROM operations run without a dialog by keeping the values they ask for in public fields.
 * A test fills the fields, runs an operation on the host and then inspects what was recorded.
 * Progress positions, status texts and button states also go into histories, which keep the order
 * of the calls. The ID texts, record offset and start offset serve as both input and output: what
 * an operation sets is what it reads next.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "driver/host.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"
#include "platform/pause.h"

// A dialog stand-in for the EEPROM operations: settings are plain fields,
// feedback is recorded, message boxes are recorded and answered by
// `answer` (IDOK when unset).
struct MessageRecord {
  std::string text;
  std::string caption;  // "" when the application's name was asked for
  unsigned type = 0;
};

class FakeHost : public IOperationHost {
 public:
  // Held by reference, so the pause object must outlive the host.
  explicit FakeHost(IPause& pause) : m_pause(pause) {}

  // Settings and state, set by the test.
  const DeviceRecord* device = nullptr;
  // Borrowed: CaptureFilter() hands the pointer out as it is, adding no reference, and the host
  // never releases it.
  IBaseFilter* filter = nullptr;
  int chipClass = kNoChipClass;
  int eepromKind = 0;
  int eepromSize = 1024;
  bool i2c = false;
  bool verify = true;
  bool overridePci = true;
  // Nothing here ties this to overridePci, so a test sets the check mark and the enabled state
  // separately.
  bool overridePciEnabled = false;
  std::string vendorText, boardText;
  bool writeIdsEnabled = true;
  std::uint8_t idRecordOffset = 0;
  int startOffset = 0;
  // Points at the host's own m_stdFiles until a test substitutes another file system. Files()
  // dereferences it, so it must not be null.
  IFileSystem* files = &m_stdFiles;

  // What the operation did.
  std::vector<MessageRecord> messages;
  std::function<int(const MessageRecord&)> answer;
  int progressLower = 0, progressUpper = 100, progressPos = 0;
  std::vector<int> progressHistory;
  std::vector<std::string> statusHistory;
  bool transferButtonsEnabled = true;
  // Keeps the steps the flag alone loses: disabling and then enabling leaves
  // transferButtonsEnabled true, as at the start, while the history holds false, true.
  std::vector<bool> transferButtonHistory;
  struct Mismatch {
    std::uint32_t address, expected, found, count;
    bool operator==(const Mismatch& o) const {
      return address == o.address && expected == o.expected && found == o.found && count == o.count;
    }
  };
  std::vector<Mismatch> mismatches;

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessageRecord& m : messages) texts.push_back(m.text);
    return texts;
  }
  std::string Status() const { return statusHistory.empty() ? std::string() : statusHistory.back(); }

  int ShowMessage(const std::string& text, const char* caption, unsigned type) override {
    // A null caption is stored as an empty string, since constructing std::string from null is
    // undefined. The record goes in before answer is called, so messages already includes the box
    // being answered.
    messages.push_back({text, caption ? caption : "", type});
    return answer ? answer(messages.back()) : ui::IDOK;
  }
  IPause& Pause() override { return m_pause; }
  IFileSystem& Files() override { return *files; }
  const DeviceRecord* CurrentDevice() override { return device; }
  IBaseFilter* CaptureFilter() override { return filter; }
  int ChipClass() override { return chipClass; }
  int EepromKind() override { return eepromKind; }
  int EepromSize() override { return eepromSize; }
  bool IsI2CSelected() override { return i2c; }
  bool IsVerifyChecked() override { return verify; }
  bool IsOverridePciChecked() override { return overridePci; }
  bool IsOverridePciEnabled() override { return overridePciEnabled; }
  void SetProgressRange(int lower, int upper) override {
    progressLower = lower;
    progressUpper = upper;
  }
  void SetProgressPos(int position) override {
    progressPos = position;
    progressHistory.push_back(position);
  }
  void SetStatusText(const std::string& text) override { statusHistory.push_back(text); }
  void EnableTransferButtons(bool enable) override {
    transferButtonsEnabled = enable;
    transferButtonHistory.push_back(enable);
  }
  std::string VendorIdText() override { return vendorText; }
  std::string BoardIdText() override { return boardText; }
  void SetIdTexts(const std::string& vendor, const std::string& board) override {
    vendorText = vendor;
    boardText = board;
  }
  void EnableWriteIds(bool enable) override { writeIdsEnabled = enable; }
  std::uint8_t IdRecordOffset() override { return idRecordOffset; }
  void SetIdRecordOffset(std::uint8_t offset) override { idRecordOffset = offset; }
  int StartOffset() override { return startOffset; }
  void SetStartOffset(int offset) override { startOffset = offset; }
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                        std::uint32_t count) override {
    mismatches.push_back({address, expected, found, count});
  }

 private:
  IPause& m_pause;
  StdFileSystem m_stdFiles;
};
