// SPDX-License-Identifier: MIT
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
#include "driver/feedback.h"
#include "driver/outcome.h"
#include "driver/stopsignal.h"
#include "platform/dialog/afx.h"
#include "workflows/dialogseam.h"
#include "workflows/imagepath.h"
#include "workflows/jobsettings.h"
#include "workflows/progress.h"

// The program's one window and the owner of all its state: the controls,
// the capture devices found, the current device and its chip class, the
// EEPROM settings, the ID state and the command-line image path. Each
// operation gets its settings from it once, at its start, and reports to
// it as its feedback sink.
class CQuillonDlg : public CDialog, public IFeedback {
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
  // Whether the automatic mode wrote its image (and verified it, when
  // asked); else the last fault the user was shown, if any. Read after
  // JoinWorker.
  bool AutoModeWritten() const { return m_bAutoModeWritten; }
  const std::string& AutoModeFault() const { return m_strLastFault; }
  // The device that initialisation selects, when the list has it (else
  // the first); set before Create. A front end working on one board starts
  // on it, so that no other board hears a request.
  void SetInitialDevice(int index) { m_nInitialDevice = index; }
  // A front end without a window: it gets the status, the progress and
  // every message in place of the controls' viewers, and answers the
  // questions. Set before Create.
  void SetListener(IDialogListener* listener) { m_pListener = listener; }

  // The feedback sink: each control call runs on the UI thread and returns
  // when it has taken effect (the window framework's promise).
  Reply ShowMessage(const Message& message) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void SetStatusText(const std::string& text) override;
  void EnableTransferButtons(bool enable) override;
  // Only records: read after JoinWorker.
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found, std::uint32_t count) override;

  // The settings as they stand, for an operation about to start. UI thread.
  JobSettings TakeJobSettings();
  JobServices OperationServices();

  // The dialog's state, for its front ends and tests. UI thread.
  const DeviceRecord* CurrentDevice() const { return m_pCurrentDevice; }
  IBaseFilter* CaptureFilter() const { return m_pCaptureFilter; }
  int ChipClass() const { return m_nChipClass; }
  int EepromKind();  // the list's selection: 0 board configuration, 1 channel decoder
  int EepromSize() const { return m_nEepromSize; }
  bool IsI2CSelected();
  bool IsOverridePciEnabled();
  std::string VendorIdText();
  std::string BoardIdText();
  const IdState& Ids() const { return m_ids; }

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
  using VerifyMismatch = ::VerifyMismatch;
  const VerifyMismatch& LastVerifyMismatch() const { return m_lastMismatch; }

  void OnBnClickedWriteEeprom();
  void OnBnClickedSaveToFile();

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnShown() override;
  // Both refuse to end the dialog while a background operation runs,
  // unless the operation itself ends it (automatic mode); OnCancel (Escape,
  // the close box) then asks whether to stop the operation.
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
  friend class CDialogSession;  // the dialog's other face, onto the same handlers

  static unsigned WorkerThreadProc(void* param);
  // Starts the save, program or compare of `path` on the worker; false
  // when it did not start.
  bool StartTransfer(const std::string& path, TransferKind kind);
  // Runs the file dialog; false when no file was chosen.
  bool ChooseImageFile(BOOL openFileDialog, std::string* path);
  bool StartJob();
  // The board as the settings stand, for an operation run on the UI thread.
  BoardTarget CurrentBoard();
  bool MayEnd() const;
  void AskToStop();
  // The bar at 0 and no bytes or time shown: nothing runs.
  void ResetProgress();
  void ShowPace(int position, bool first);
  void ShowFirmwareVersion();
  void ForgetBoardIds();
  // Runs the ID read; "Write" is enabled only when it located the IDs.
  void ReadIdsOfCurrentBoard();
  void ShowIdTexts(const std::string& vendor, const std::string& board);
  void SetSize(int size, BOOL customEdit);

  BOOL m_bAutoMode;
  IDialogListener* m_pListener = nullptr;
  int m_nInitialDevice = 0;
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
  std::string m_strCmdLineFile;
  EepromJob m_job;
  std::int32_t m_nChipClass = kNoChipClass;
  DeviceRecord* m_pCurrentDevice = nullptr;  // points into m_devices
  IdState m_ids;                             // what the last ID read of the current board found
  BOOL m_bIdsOfCurrentBoard = FALSE;         // the last ID read of the current board located them

  std::unique_ptr<ui::IWorkerThread> m_worker;
  std::atomic<bool> m_bWorkerRunning{false};
  std::atomic<std::thread::id> m_workerThread{};
  std::atomic<Outcome> m_lastOutcome{Outcome::Succeeded};
  StopSignal m_stop;  // reset for each background operation
  // The running operation's pace; used by the thread that runs it.
  CProgressPace m_pace;
  std::chrono::steady_clock::time_point m_paceShown{};
  std::string m_strPaceShown;     // what the progress text shows
  VerifyMismatch m_lastMismatch;  // written by the worker only
  std::atomic<bool> m_bAutoModeWritten{false};
  std::string m_strLastFault;  // the text of the last failure or refusal shown
};
