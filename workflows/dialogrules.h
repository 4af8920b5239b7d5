// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/devicerecord.h"
#include "driver/feedback.h"
#include "driver/outcome.h"
#include "driver/stopsignal.h"
#include "workflows/dialogseam.h"
#include "workflows/jobsettings.h"
#include "workflows/operationthread.h"
#include "workflows/progress.h"

class IComRuntime;

// What the main dialog shows and its rules keep the state of; a window maps
// each to its control.
enum class DialogPart {
  SaveToFile,
  WriteEeprom,
  Erase,
  Exit,
  ReadIds,
  WriteIds,
  VendorId,
  BoardId,
  FirmwareLabel,
  FirmwareVersion,
  EepromKind,
  OverridePci,
  Verify,
  Size256,
  Size512,
  Size1k,
  Size4M,
  SizeCustom,
  CustomSizeEdit,
  I2c,
  DeviceList,
  Status,
  ProgressText,
};
constexpr std::size_t kDialogParts = static_cast<std::size_t>(DialogPart::ProgressText) + 1;

// The status line while no operation has reported on the current board.
constexpr char kIdleStatus[] = "Read/write status";
// The status line after the IDs were written.
constexpr char kIdsUpdatedStatus[] = "Updated device ID!";

// What a window shows beside the events every front end hears: each change
// of a part, told after it is made, on the thread that made it.
class IDialogView {
 public:
  virtual ~IDialogView() = default;
  virtual void OnEnabled(DialogPart part, bool enabled) = 0;
  virtual void OnVisible(DialogPart part, bool shown) = 0;
  virtual void OnChecked(DialogPart part, bool checked) = 0;
  virtual void OnText(DialogPart part, const std::string& text) = 0;
  // The device list's entries, in discovery order.
  virtual void OnListed(const std::vector<std::string>& names) = 0;
  virtual void OnSelected(DialogPart part, int index) = 0;
  // Nothing runs: the bar is to be back at its start.
  virtual void OnProgressCleared() = 0;
  // The automatic mode's operation has ended, on its worker: the dialog is
  // to end.
  virtual void OnFinished() = 0;
};

// What the rules reach the system through; all borrowed.
struct DialogServices {
  IComRuntime& com;
  IPause& pause;
  IFileSystem& files;
  // What the time left of an operation is measured by.
  std::function<std::chrono::steady_clock::time_point()> clock;
  // Starts `body` at once on a thread of its own; null when none can be had.
  std::function<std::unique_ptr<IOperationThread>(std::function<void()> body)> startThread;
};

// What the worker runs; the ID read and write are short and cannot be
// stopped.
enum class TransferKind { Save, Program, Compare, Erase, ReadIds, WriteIds };

// What a window's user changes in its controls alone, without a command:
// the check boxes and the typed IDs.
struct TypedValues {
  bool verify = false;
  bool overridePci = false;
  std::string vendorId;
  std::string boardId;
};

// The main dialog without its window: the capture devices found, the
// current device and its chip class, the EEPROM settings, the ID state, the
// operation on its worker, and every rule of what may be done when. Each
// operation gets its settings from it once, at its start, and reports to it
// as its feedback sink; it tells `listener` (and `view`, when a window
// shows it) what changed.
//
// Commands and queries on the UI thread; the worker changes the state too,
// which a lock keeps whole. Events are told outside the lock.
class CDialogRules : public IDialogSeam, public IFeedback {
 public:
  // `cmdLineFile` non-empty: the automatic mode, which programs it by itself.
  CDialogRules(DialogServices services, IDialogListener& listener, IDialogView* view = nullptr,
               std::string cmdLineFile = "");
  ~CDialogRules() override;
  CDialogRules(const CDialogRules&) = delete;
  CDialogRules& operator=(const CDialogRules&) = delete;

  // The device that Open selects, when the list has it (else the first).
  void SetInitialDevice(int index) { m_nInitialDevice = index; }
  // Finds the devices and selects one; says why when there are none.
  void Open();
  // Once the dialog is up: a class-0 board's IDs take 256 pauses to read.
  // Reads them, then the automatic mode starts.
  void Shown();

  // The seam.
  int DeviceCount() override;
  int SelectedDevice() override;
  DeviceView CurrentDevice() override;
  int ChipClass() override;
  ::EepromKind Kind() override;
  bool MayOverridePci() override { return IsEnabled(DialogPart::OverridePci); }
  bool MayWriteIds() override { return Offered(DialogPart::WriteIds); }
  std::string VendorIdText() override { return Text(DialogPart::VendorId); }
  std::string BoardIdText() override { return Text(DialogPart::BoardId); }
  bool SelectDevice(int index) override;
  bool SetEepromKind(::EepromKind kind) override;
  bool SetSize(SizeChoice size, const std::string& customText) override;
  bool SetVerify(bool on) override { return SetOfferedCheck(DialogPart::Verify, on); }
  bool SetOverridePci(bool on) override { return SetOfferedCheck(DialogPart::OverridePci, on); }
  bool SetIds(const std::string& vendor, const std::string& board) override;
  void SetPath(const std::string& path) override;
  std::optional<Outcome> Run(DialogOperation operation) override;
  VerifyMismatch LastMismatch() override { return m_lastMismatch; }
  void Halt() override;

  // A window's commands: its control was offered, so each is taken.
  void ChooseDevice(int index);
  void ChooseKind(int index);
  // A size radio clicked; `customText` is what the custom size's edit holds.
  void ChooseSize(SizeChoice size, const std::string& customText);
  // The custom size's edit lost the focus: the size as typed counts for the
  // click that moved the focus.
  void LeaveCustomSize(const std::string& customText);
  void TakeTyped(const TypedValues& values);
  // Start the ID read or write on the worker; false when it did not start.
  bool ReadIds();
  bool WriteIds();
  // Starts the save, program, compare or erase on the worker; false when it
  // did not start.
  bool StartTransfer(const std::string& path, TransferKind kind);
  void EnableControls(bool enable);

  // The running operation, for the question whether to stop it.
  TransferKind RunningKind() const { return m_runningKind; }
  bool IsStopRequested() const { return m_stop.IsRequested(); }
  void RequestStop() { m_stop.Request(); }
  // Waits until the background operation, if one was started, has ended.
  // Never from the UI thread of a window that runs the worker's calls there.
  void JoinWorker();
  bool IsWorkerRunning() const { return m_bWorkerRunning; }
  bool OnWorkerThread() const { return m_workerThread.load() == std::this_thread::get_id(); }
  // How the last operation ended: save, program, compare or erase (read
  // after JoinWorker), IDs read (Open's too) or write.
  Outcome LastOutcome() const { return m_lastOutcome; }

  bool AutoMode() const { return !m_strCmdLineFile.empty(); }
  // Whether the automatic mode wrote its image (and verified it, when
  // asked); else the last fault the user was shown, if any. Read after
  // JoinWorker.
  bool AutoModeWritten() const { return m_bAutoModeWritten; }
  const std::string& LastFault() const { return m_strLastFault; }

  // The dialog's state.
  const DeviceRecord* CurrentRecord() const { return m_pCurrentDevice; }
  IBaseFilter* CaptureFilter() const { return m_pCaptureFilter; }
  int EepromSize();
  bool IsI2CSelected();
  IdState Ids();
  bool IsEnabled(DialogPart part);
  bool IsShown(DialogPart part);
  std::string Text(DialogPart part);
  // The settings as they stand, for an operation about to start.
  JobSettings TakeJobSettings();

  // The feedback sink.
  Reply ShowMessage(const Message& message) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void SetStatusText(const std::string& text) override;
  void EnableTransferButtons(bool enable) override;
  // Only records: read after JoinWorker.
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found, std::uint32_t count) override;

 private:
  bool Offered(DialogPart part);
  bool SetOfferedCheck(DialogPart part, bool on);
  // The device list's selection set, then taken.
  void Select(int index);
  void Enable(DialogPart part, bool enabled);
  void Show(DialogPart part, bool shown);
  void Check(DialogPart part, bool checked);
  void SetText(DialogPart part, const std::string& text);
  void StoreSize(std::int32_t size);
  void StoreChipClass(int chipClass);
  void ApplySize(std::int32_t size, bool customEdit);
  void ApplyCustomSize();
  bool StartJob();
  // The state an operation starts from, on whichever thread starts it.
  void PrepareJob();
  bool IsIdJob() const;
  void GiveExitBack();
  void RunJob();
  // The operation of m_runningKind with its prepared settings.
  void RunKind();
  void ReadIdsOf(const BoardTarget& board);
  void WriteIdsOf(const BoardTarget& board);
  std::optional<Outcome> Ended(bool started);
  JobServices OperationServices();
  void ResetProgress();
  void ClearStatus();
  void EnableErase();
  void ShowPace(int position, bool first);
  void ForgetBoardIds();
  void ShowIdTexts(const std::string& vendor, const std::string& board);

  DialogServices m_services;
  IDialogListener& m_listener;
  IDialogView* m_pView;
  const std::string m_strCmdLineFile;
  int m_nInitialDevice = 0;
  std::string m_path;

  std::mutex m_mutex;  // guards what follows, up to the devices
  std::array<bool, kDialogParts> m_enabled{};
  std::array<bool, kDialogParts> m_shown{};
  std::array<bool, kDialogParts> m_checked{};
  std::array<std::string, kDialogParts> m_texts;
  std::string m_strCustomSize;  // as typed into the custom size's edit
  int m_nKind = 0;              // 0 board configuration, 1 channel decoder
  int m_nSelected = -1;
  std::int32_t m_nEepromSize = 0;
  std::int32_t m_nChipClass = kNoChipClass;
  IdState m_ids;                      // what the last ID read of the current board found
  bool m_bIdsOfCurrentBoard = false;  // the last ID read of the current board located them

  std::vector<std::string> m_deviceNames;
  std::vector<std::unique_ptr<DeviceRecord>> m_devices;
  DeviceRecord* m_pCurrentDevice = nullptr;  // points into m_devices
  IBaseFilter* m_pCaptureFilter = nullptr;   // borrowed from m_pCurrentDevice

  // The operation the worker runs, settings taken anew at each start; the
  // worker reads it once, at its beginning.
  std::string m_strJobFile;
  std::atomic<TransferKind> m_runningKind{TransferKind::Save};
  JobSettings m_jobSettings;
  std::string m_strJobVendorId;  // what an ID write writes
  std::string m_strJobBoardId;
  // The automatic mode: the worker programs once the start-up ID read ends.
  bool m_bProgramAfterIds = false;
  std::unique_ptr<IOperationThread> m_worker;
  std::atomic<bool> m_bWorkerRunning{false};
  std::atomic<std::thread::id> m_workerThread{};
  std::atomic<Outcome> m_lastOutcome{Outcome::Succeeded};
  StopSignal m_stop;  // reset for each background operation
  std::atomic<bool> m_bHalted{false};
  // The running operation's pace; used by the thread that runs it.
  CProgressPace m_pace;
  std::chrono::steady_clock::time_point m_paceShown{};
  std::string m_strPaceShown;     // what the progress text shows
  VerifyMismatch m_lastMismatch;  // written by the worker only
  std::atomic<bool> m_bAutoModeWritten{false};
  std::string m_strLastFault;  // the text of the last failure or refusal shown
};
