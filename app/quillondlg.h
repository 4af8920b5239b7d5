#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/eepromjob.h"
#include "driver/devicerecord.h"
#include "driver/host.h"
#include "driver/outcome.h"
#include "platform/dialog/afx.h"

// The program's one window and the owner of all its state: the controls,
// the capture devices found, the current device and its chip class, the
// EEPROM settings and the command-line image path. The EEPROM operations
// run on it through IOperationHost.
class CQuillonDlg : public CDialog, public IOperationHost {
 public:
  CQuillonDlg(const std::string& cmdLineFile, CWnd* parent, CWinApp& app);
  ~CQuillonDlg() override;

  // A control member and the identifier it is bound to.
  struct Binding {
    int id;
    CWnd* control;
  };
  // The control members in binding order.
  std::array<Binding, 15> Bindings();
  static const std::vector<MessageMapEntry<CQuillonDlg>>& GetMessageMap();

  // The command line named an image file: the dialog programs it by itself.
  BOOL AutoMode() const { return m_bAutoMode; }

  // IOperationHost.
  int ShowMessage(const std::string& text, const char* caption, unsigned type) override;
  IPause& Pause() override;
  IFileSystem& Files() override;
  const DeviceRecord* CurrentDevice() override { return m_pCurrentDevice; }
  IBaseFilter* CaptureFilter() override { return m_pCaptureFilter; }
  int ChipClass() override { return m_nChipClass; }
  int EepromKind() override;
  int EepromSize() override { return m_nEepromSize; }
  bool IsI2CSelected() override;
  bool IsVerifyChecked() override;
  bool IsOverridePciChecked() override;
  bool IsOverridePciEnabled() override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void SetStatusText(const std::string& text) override;
  void EnableTransferButtons(bool enable) override;
  std::string VendorIdText() override;
  std::string BoardIdText() override;
  void SetIdTexts(const std::string& vendor, const std::string& board) override;
  void EnableWriteIds(bool enable) override;
  std::uint8_t IdRecordOffset() override { return m_nIdRecordOffset; }
  void SetIdRecordOffset(std::uint8_t offset) override { m_nIdRecordOffset = offset; }
  int StartOffset() override { return m_nStartOffset; }
  void SetStartOffset(int offset) override { m_nStartOffset = offset; }
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                        std::uint32_t count) override;

  // Enables or disables the controls that start or parameterise an
  // operation.
  void EnableControls(BOOL enable);

  // Waits until the background operation, if one was started, has ended.
  // Never from the UI thread of a window backend that runs the worker's
  // calls there.
  void JoinWorker();
  bool IsWorkerRunning() const { return m_bWorkerRunning; }
  // How the last operation ended: save or program (read after JoinWorker),
  // IDs read (initialisation's too) or write, erase.
  Outcome LastOutcome() const { return m_lastOutcome; }
  // What the last program operation's verification found different; count
  // 0 when nothing was. Read after JoinWorker.
  struct VerifyMismatch {
    std::uint32_t address = 0;  // the first differing EEPROM address
    std::uint8_t expected = 0;
    std::uint8_t found = 0;
    std::uint32_t count = 0;
  };
  const VerifyMismatch& LastVerifyMismatch() const { return m_lastMismatch; }

  void OnBnClickedWriteEeprom();
  void OnBnClickedSaveToFile();

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnShown() override;
  // Both refuse to end the dialog while a background operation runs,
  // unless the operation itself ends it (automatic mode).
  void OnOK() override;
  void OnCancel() override;
  void OnSysCommand(unsigned command) override;
  bool OnCmdMsg(int id, ui::Notification code) override;

  void OnBnClicked256Byte();
  void OnBnClicked512Byte();
  void OnBnClicked1kByte();
  void OnBnClicked4MByte();
  void OnBnClickedCustomSize();
  void OnEnKillfocusCustomSize();
  void OnCbnSelchangeEepromKind();
  void OnCbnSelchangeCaptureFilter();
  void OnBnClickedWriteIds();
  void OnBnClickedReadIds();
  void OnBnClickedExit();
  void OnBnClickedErase();

 private:
  static unsigned WorkerThreadProc(void* param);
  // Runs the file dialog; false when no file was chosen.
  bool ChooseImageFile(BOOL openFileDialog, std::string* path);
  void StartJob();
  bool MayEnd() const;
  void ShowFirmwareVersion();
  void ForgetBoardIds();
  // Runs the ID read; "Write" is enabled only when it located the IDs.
  void ReadIdsOfCurrentBoard();
  void SetSize(int size, BOOL customEdit);
  void CheckDlgButton(int id, int state);

  BOOL m_bAutoMode;
  CButton m_btnWriteIds;
  CComboBox m_cmbCaptureFilter;
  CEdit m_editCustomSize;
  CButton m_radio256Byte;
  CButton m_radio512Byte;
  CButton m_radioCustomSize;
  CButton m_radioI2C;
  CButton m_chkVerify;
  CButton m_chkOverridePci;
  CComboBox m_cmbEepromKind;
  CButton m_btnExit;
  CButton m_btnWriteEeprom;
  CStatic m_staticStatus;
  CButton m_btnSaveToFile;
  CProgressCtrl m_progress;
  int m_hIcon;  // icon resource
  std::int32_t m_nEepromSize = 0;
  std::vector<std::string> m_deviceNames;
  std::vector<std::unique_ptr<DeviceRecord>> m_devices;
  IBaseFilter* m_pCaptureFilter = nullptr;  // borrowed from m_pCurrentDevice
  std::uint8_t m_nIdRecordOffset = 0;
  std::string m_strCmdLineFile;
  EepromJob m_job;
  std::int32_t m_nChipClass = kNoChipClass;
  DeviceRecord* m_pCurrentDevice = nullptr;  // points into m_devices
  std::int32_t m_nStartOffset = 0;
  BOOL m_bIdsOfCurrentBoard = FALSE;  // the last ID read of the current board located them

  std::unique_ptr<ui::IWorkerThread> m_worker;
  std::atomic<bool> m_bWorkerRunning{false};
  std::atomic<std::thread::id> m_workerThread{};
  std::atomic<Outcome> m_lastOutcome{Outcome::Succeeded};
  VerifyMismatch m_lastMismatch;  // written by the worker only
};
