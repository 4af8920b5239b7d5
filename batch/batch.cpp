#include "batch/batch.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "app/quillondlg.h"
#include "app/resource.h"
#include "batch/report.h"
#include "batch/runfiles.h"
#include "driver/devicepath.h"
#include "platform/file.h"
#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"
#include "workflows/boardimage.h"
#include "workflows/compare.h"
#include "workflows/imagereport.h"

namespace {

int StatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Succeeded: return kBatchSucceeded;
    case Outcome::Cancelled: return kBatchRefused;
    case Outcome::Failed: break;
  }
  return kBatchFailed;
}

template <class Console>
int ReportUsageError(Console& console, const std::string& appName, const std::string& text) {
  console.Note(appName, text);
  console.Error(BatchUsage(appName));
  return kBatchUsageError;
}

// Names the option as typed: "--device=0-11", whose index `device` is past the list.
std::string DeviceOutOfRange(const std::string& option, int device, int count) {
  return option + ": device " + std::to_string(device) + " is not in the list, which holds " + std::to_string(count) +
         (count == 1 ? " device, index 0" : " devices, indexes 0 to " + std::to_string(count - 1));
}

const char* OperationName(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::List: return "list";
    case BatchOperation::ReadIds: return "read-ids";
    case BatchOperation::WriteIds: return "write-ids";
    case BatchOperation::Save: return "save";
    case BatchOperation::Program: return "program";
    case BatchOperation::Erase: return "erase";
    case BatchOperation::Compare: return "compare";
    case BatchOperation::Inspect: return "inspect";
    case BatchOperation::None: break;
  }
  return "none";
}

// The worse of two exit statuses: a usage error, then a failure, then a
// refused question, then success.
int Worse(int a, int b) {
  const auto rank = [](int status) {
    switch (status) {
      case kBatchSucceeded: return 0;
      case kBatchRefused: return 1;
      case kBatchFailed: return 2;
      default: return 3;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

// The files the boards of one run write, so that no two boards replace one
// file with their own EEPROMs.
class CWrittenFiles {
 public:
  explicit CWrittenFiles(IFileSystem& files) : m_files(files) {}

  // The board that already writes `path`, or -1 once `device` has it.
  int Claim(const std::string& path, int device) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [claimed, owner] : m_claims)
      if (m_files.SameFile(claimed, path)) return owner;
    m_claims.emplace_back(path, device);
    return -1;
  }

 private:
  IFileSystem& m_files;
  std::mutex m_mutex;
  std::vector<std::pair<std::string, int>> m_claims;
};

// One run: the dialog on the headless backend, driven as a user would.
class CBatchRun {
 public:
  CBatchRun(const BatchRequest& request, int device, const std::string& appName, CBoardReport& report,
            PlatformServices services, CWrittenFiles* written = nullptr)
      : m_request(request),
        m_nDevice(device),
        m_appName(appName),
        m_report(report),
        m_files(*services.files),
        m_written(written),
        m_runFiles(*services.files, report, appName),
        m_app(Serve(services)),
        m_dlg("", nullptr, m_app) {
    m_app.SetAppName(appName);
    m_dlg.SetInitialDevice(device);
    m_toolkit.SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned type) {
      return Answer(text, caption, type);
    });
    m_toolkit.SetChangeListener([this](const ui::ControlChange& change) { Hear(change); });
    m_toolkit.SetKeepChanges(false);
  }

  // The dialog up on the run's device; the number of devices it found, 0
  // when it failed (and said why).
  int Open() {
    if (!m_dlg.Create()) {
      Fail("the main dialog could not be created");
      return 0;
    }
    m_window = m_toolkit.Window(IDD_QUILLON_DIALOG);
    // Initialisation has said why ("No Analog Capture found!").
    return m_window->GetCount(IDC_CAPTURE_FILTER);
  }

  // The operation, after Open found devices.
  int Work() {
    const int usage = CheckSettings();
    if (usage != kBatchSucceeded) return usage;
    // Before --list moves the selection through the others.
    m_deviceId = m_dlg.CurrentDevice() ? m_dlg.CurrentDevice()->strDeviceId : "";
    const int named = ApplySettings() ? Name() : kBatchFailed;
    const int status = named == kBatchSucceeded ? Operate() : named;
    m_report.EndProgress();
    return status;
  }

  int Run() { return Open() == 0 ? kBatchFailed : Work(); }

  // What the report's JSON object says beside the lines.
  CBoardReport::Ending Ending(int status) const {
    CBoardReport::Ending ending;
    ending.operation = OperationName(m_request.operation);
    ending.status = status;
    ending.deviceId = m_deviceId;
    if (!m_file.empty()) ending.file = Named(m_file);
    // Only a file the operation has just read or written whole, and only
    // for the JSON object: opening another would report its own faults.
    const bool transfer = m_request.operation == BatchOperation::Save ||
                          m_request.operation == BatchOperation::Program ||
                          m_request.operation == BatchOperation::Compare;
    if (m_request.json && transfer && status == kBatchSucceeded) {
      if (std::unique_ptr<IFile> file = m_files.OpenRead(ending.file)) ending.bytes = file->Length();
    }
    const CQuillonDlg::VerifyMismatch& mismatch = m_dlg.LastVerifyMismatch();
    if (mismatch.count != 0)
      ending.mismatch = CBoardReport::Mismatch{mismatch.address, mismatch.count, mismatch.expected, mismatch.found};
    return ending;
  }

 private:
  PlatformServices Serve(PlatformServices services) {
    services.ui = &m_toolkit;
    services.files = &m_runFiles;
    return services;
  }

  int Answer(const std::string& text, const std::string& caption, unsigned type) {
    // A box's detail paragraph has lines of its own here (the mismatch, a
    // file's reason): one line per message.
    m_report.Message(caption, text.substr(0, text.find("\n\n")));
    if ((type & ui::kMessageBoxButtonsMask) != ui::MB_OKCANCEL) return ui::IDOK;
    if (m_request.yes) return ui::IDOK;
    m_report.Note(m_appName, "answered Cancel (--yes answers OK)");
    return ui::IDCANCEL;
  }

  // Under the toolkit's lock, on the thread that made the change.
  void Hear(const ui::ControlChange& change) {
    if (change.dialog != IDD_QUILLON_DIALOG) return;
    if (change.id == IDC_STATUS && change.what == ui::ChangeKind::Text) {
      m_report.Status(change.text);
    } else if (change.id == IDC_PROGRESS && change.what == ui::ChangeKind::Range) {
      m_report.ProgressRange(change.value, change.upper);
    } else if (change.id == IDC_PROGRESS && change.what == ui::ChangeKind::Position) {
      m_report.ProgressPosition(change.value);
    }
  }

  int Fail(const std::string& text) {
    m_report.EndProgress();
    m_report.Note(m_appName, text);
    return kBatchFailed;
  }

  int Usage(const std::string& text) { return ReportUsageError(m_report, m_appName, text); }

  // A click or choice that the dialog refused (a disabled control).
  bool Did(bool done, const std::string& what) {
    if (!done) Fail("the dialog did not take " + what);
    return done;
  }

  // What only the dialog's state after initialisation shows.
  int CheckSettings() {
    const int count = m_window->GetCount(IDC_CAPTURE_FILTER);
    if (m_nDevice >= count) return Usage(DeviceOutOfRange(m_request.deviceOption, m_nDevice, count));
    if (m_request.overridePci && !m_window->IsEnabled(IDC_OVERRIDE_PCI))
      return Usage(std::string(*m_request.overridePci ? "--override-pci" : "--no-override-pci") +
                   ": \"Override PCI config. space\" stays set for boards of the device-control category; "
                   "the dialog does not let it be changed");
    return kBatchSucceeded;
  }

  // In the order a user would have to keep: the channel decoder disables
  // some size radios and both check boxes, so the kind comes last but for
  // the device. The window never comes up, so initialisation has read no
  // IDs; "Read" runs only for an operation that uses what it finds.
  bool ApplySettings() {
    if (m_request.size && !ApplySize()) return false;
    if (m_request.verify && !Check(IDC_VERIFY, *m_request.verify, "--verify")) return false;
    if (m_request.overridePci && !Check(IDC_OVERRIDE_PCI, *m_request.overridePci, "--override-pci"))
      return false;
    if (m_request.eepromKind &&
        !Did(m_window->SelectItem(IDC_EEPROM_KIND, *m_request.eepromKind), "the EEPROM kind"))
      return false;
    if (m_window->GetCurSel(IDC_CAPTURE_FILTER) != m_nDevice &&
        !Did(m_window->SelectItem(IDC_CAPTURE_FILTER, m_nDevice), "the device"))
      return false;
    return !UsesIdRead() || Did(m_window->Click(IDC_READ_IDS), "\"Read\"");
  }

  // The IDs themselves, the position a class-0 update writes them at, or
  // the START block position a class-1 board image may be written at.
  bool UsesIdRead() {
    if (UsesBoardId(m_request.file) || UsesBoardId(m_request.backup)) return true;
    switch (m_request.operation) {
      case BatchOperation::ReadIds:
      case BatchOperation::WriteIds: return true;
      case BatchOperation::Program:
      case BatchOperation::Compare:
        return m_window->GetCurSel(IDC_EEPROM_KIND) == 0 && m_dlg.ChipClass() == kChipClassDravin5231;
      case BatchOperation::List:
      case BatchOperation::Save:
      case BatchOperation::Erase:
      case BatchOperation::Inspect:
      case BatchOperation::None: break;
    }
    return false;
  }

  // The file names of this board, its placeholders filled in.
  int Name() {
    const std::string deviceId = m_dlg.CurrentDevice() ? m_dlg.CurrentDevice()->strDeviceId : "";
    const std::string boardId = m_dlg.BoardIdText();
    if ((UsesBoardId(m_request.file) || UsesBoardId(m_request.backup)) && m_dlg.LastOutcome() != Outcome::Succeeded)
      return Fail("{board-id}: the IDs of device " + std::to_string(m_nDevice) + " could not be read");
    std::string error;
    if (!ExpandPattern(m_request.file, m_nDevice, deviceId, boardId, &m_file, &error) ||
        !ExpandPattern(m_request.backup, m_nDevice, deviceId, boardId, &m_backup, &error))
      return Fail(error);
    if (m_request.operation == BatchOperation::Save && !ClaimWritten("--save=", m_request.file, m_file))
      return kBatchUsageError;
    if (!m_backup.empty() && !ClaimWritten("--backup=", m_request.backup, m_backup)) return kBatchUsageError;
    return kBatchSucceeded;
  }

  bool ClaimWritten(const std::string& option, const std::string& pattern, const std::string& path) {
    if (!m_written) return true;
    const std::string named = ui::WithDefaultExtension(path, CQuillonDlg::kImageExtension);
    const int owner = m_written->Claim(named, m_nDevice);
    if (owner < 0) return true;
    Usage(option + pattern + ": devices " + std::to_string(owner) + " and " + std::to_string(m_nDevice) +
          " both name " + named + "; device " + std::to_string(m_nDevice) + " was not touched");
    return false;
  }

  static std::string Named(const std::string& path) {
    return ui::WithDefaultExtension(path, CQuillonDlg::kImageExtension);
  }

  bool ApplySize() {
    switch (*m_request.size) {
      case BatchSize::Radio256: return Did(m_window->Click(IDC_RADIO_256BYTE), "\"256Byte\"");
      case BatchSize::Radio512: return Did(m_window->Click(IDC_RADIO_512BYTE), "\"512Byte\"");
      case BatchSize::Radio1k: return Did(m_window->Click(IDC_RADIO_1KBYTE), "\"1kByte\"");
      case BatchSize::Radio4M: return Did(m_window->Click(IDC_RADIO_4MBYTE), "\"4MByte\"");
      case BatchSize::Custom: break;
    }
    return Did(m_window->Click(IDC_RADIO_CUSTOM_SIZE), "the custom size") &&
           Did(m_window->TypeText(IDC_EDIT_CUSTOM_SIZE, m_request.customSize), "the custom size text") &&
           Did(m_window->KillFocus(IDC_EDIT_CUSTOM_SIZE), "the custom size text");
  }

  bool Check(int id, bool wanted, const std::string& option) {
    if ((m_window->GetCheck(id) == BST_CHECKED) == wanted) return true;
    return Did(m_window->Click(id), option);
  }

  int Operate() {
    switch (m_request.operation) {
      case BatchOperation::List: return List();
      case BatchOperation::ReadIds: return ReadIds();
      case BatchOperation::WriteIds: return WriteIds();
      case BatchOperation::Save: return Transfer(IDC_SAVE_TO_FILE, m_file);
      case BatchOperation::Program: {
        const int backup = Backup();
        return backup == kBatchSucceeded ? Transfer(IDC_WRITE_EEPROM, m_file) : backup;
      }
      case BatchOperation::Erase: return Erase();
      case BatchOperation::Compare: return Compare();
      case BatchOperation::Inspect:
      case BatchOperation::None: break;
    }
    return Usage("no operation given");
  }

  int List() {
    const int count = m_window->GetCount(IDC_CAPTURE_FILTER);
    for (int i = 0; i < count; ++i) {
      if (m_window->GetCurSel(IDC_CAPTURE_FILTER) != i &&
          !Did(m_window->SelectItem(IDC_CAPTURE_FILTER, i), "the device"))
        return kBatchFailed;
      const DeviceRecord& device = *m_dlg.CurrentDevice();
      const int chipClass = ChipClassFromDeviceId(device.strDeviceId, kNoChipClass);
      const std::string firmware =
          m_window->IsVisible(IDC_FIRMWARE_VERSION) ? m_window->GetText(IDC_FIRMWARE_VERSION) : "-";
      m_report.Output(m_window->GetItemText(IDC_CAPTURE_FILTER, i) + ", device " + device.strDeviceId +
                       ", chip class " + (chipClass == kNoChipClass ? "unknown" : std::to_string(chipClass)) +
                       ", firmware " + firmware);
    }
    return kBatchSucceeded;
  }

  // The IDs as the read after the settings left them.
  int ReadIds() {
    if (m_dlg.LastOutcome() != Outcome::Succeeded) return kBatchFailed;
    m_report.Output("Vendor ID " + m_dlg.VendorIdText() + ", Board ID " + m_dlg.BoardIdText());
    return kBatchSucceeded;
  }

  int WriteIds() {
    if (!m_window->IsEnabled(IDC_WRITE_IDS))
      return Fail("\"Write\" is disabled: the IDs of this board could not be located");
    if (!Did(m_window->TypeText(IDC_VENDOR_ID, m_request.vendorId), "the vendor ID") ||
        !Did(m_window->TypeText(IDC_BOARD_ID, m_request.boardId), "the board ID") ||
        !Did(m_window->Click(IDC_WRITE_IDS), "\"Write\""))
      return kBatchFailed;
    return StatusOf(m_dlg.LastOutcome());
  }

  // Save or program on the dialog's worker, the file dialog answered with
  // `path`.
  int Transfer(int button, const std::string& path) {
    m_toolkit.SetFileDialogHandler([path](const ui::FileDialogRequest&, std::string* chosen) {
      *chosen = path;
      return ui::FileDialogResult::Ok;
    });
    if (!Did(m_window->Click(button), button == IDC_SAVE_TO_FILE ? "\"Save to file ...\"" : "\"Write to EEPROM ...\""))
      return kBatchFailed;
    m_dlg.JoinWorker();
    m_report.EndProgress();
    if (button == IDC_WRITE_EEPROM) SayMismatch();
    return StatusOf(m_dlg.LastOutcome());
  }

  // What the last verification or comparison found different, if anything.
  void SayMismatch() {
    const CQuillonDlg::VerifyMismatch& mismatch = m_dlg.LastVerifyMismatch();
    if (mismatch.count == 0) return;
    m_report.Note(m_appName, "verification: " + MismatchText(mismatch.address, mismatch.expected, mismatch.found,
                                                             mismatch.count));
  }

  // On this thread, as the dialog's own buttons run: nothing is written.
  int Compare() {
    const Outcome outcome =
        CompareEepromWithFile(m_dlg.TakeJobSettings(), m_dlg.OperationServices(), Named(m_file));
    m_report.EndProgress();
    SayMismatch();
    return StatusOf(outcome);
  }

  // The EEPROM saved before the board is touched; a failure leaves it alone.
  int Backup() {
    if (m_backup.empty()) return kBatchSucceeded;
    // Compared as the file dialogs will name them, so that "same" and
    // "./same.bin" meet.
    const auto named = [](const std::string& path) { return ui::WithDefaultExtension(path, CQuillonDlg::kImageExtension); };
    if (!m_file.empty() && m_files.SameFile(named(m_file), named(m_backup))) return Usage(kBackupIsImage);
    if (Transfer(IDC_SAVE_TO_FILE, m_backup) == kBatchSucceeded) return kBatchSucceeded;
    return Fail("the backup to " + m_backup + " failed; the board was not touched");
  }

  int Erase() {
    if (!m_window->IsVisible(IDC_ERASE))
      return Fail("--erase: this board has no erase; only chip class 1 boards (5227, 5231) have one");
    const int backup = Backup();
    if (backup != kBatchSucceeded) return backup;
    if (!Did(m_window->Click(IDC_ERASE), "\"Erase\"")) return kBatchFailed;
    m_dlg.JoinWorker();
    return StatusOf(m_dlg.LastOutcome());
  }

  const BatchRequest& m_request;
  const int m_nDevice;
  const std::string& m_appName;
  CBoardReport& m_report;
  std::string m_deviceId;  // of the run's own device; empty while there is none
  std::string m_file;    // the operation's file, placeholders filled in
  std::string m_backup;
  IFileSystem& m_files;
  CWrittenFiles* m_written;  // null for a run of one board
  CRunFiles m_runFiles;
  ui::HeadlessToolkit m_toolkit;
  CWinApp m_app;
  CQuillonDlg m_dlg;
  ui::HeadlessWindow* m_window = nullptr;
};

}  // namespace

CBatchFrontEnd::CBatchFrontEnd(std::string appName, CBatchConsole& console)
    : m_appName(std::move(appName)), m_console(console) {}

std::optional<int> CBatchFrontEnd::Parse(const std::vector<std::string>& args, const std::string& earlierError) {
  // Each option is one token: --json is seen even where the parse stops.
  m_bJson = std::find(args.begin(), args.end(), "--json") != args.end();
  if (!earlierError.empty()) return UsageError(earlierError);
  std::string error;
  if (!ParseBatchArgs(args, &m_request, &error)) return UsageError(error);
  if (m_request.help) {
    m_console.Output(BatchHelp(m_appName));
    return kBatchSucceeded;
  }
  if (m_request.version) {
    m_console.Output(BatchVersion());
    return kBatchSucceeded;
  }
  return std::nullopt;
}

std::optional<int> CBatchFrontEnd::RunWithoutBoard(IFileSystem& files) {
  if (m_request.operation != BatchOperation::Inspect) return std::nullopt;
  const std::string file = ui::WithDefaultExtension(m_request.file, CQuillonDlg::kImageExtension);
  const ImageReport image = InspectImageFile(files, file);
  CBoardReport report(m_console, CBatchConsole::kOneBoard, CBoardReport::kNoDevice, m_request.json);
  if (!image.refusal.empty()) report.Message(m_appName, image.refusal);
  for (const std::string& line : image.lines) report.Output(line);
  CBoardReport::Ending ending;
  ending.operation = OperationName(m_request.operation);
  ending.status = image.accepted ? kBatchSucceeded : kBatchFailed;
  ending.file = file;
  report.Finish(ending);
  return ending.status;
}

int CBatchFrontEnd::UsageError(const std::string& text) { return RunError(kBatchUsageError, text); }

int CBatchFrontEnd::Failure(const std::string& text) { return RunError(kBatchFailed, text); }

// Of no board: with --json its own object, without index or device.
int CBatchFrontEnd::RunError(int status, const std::string& text) {
  CBoardReport report(m_console, CBatchConsole::kOneBoard, CBoardReport::kNoDevice, m_bJson);
  if (status == kBatchUsageError) {
    ReportUsageError(report, m_appName, text);
  } else {
    report.Note(m_appName, text);
  }
  CBoardReport::Ending ending;
  if (m_request.operation != BatchOperation::None) ending.operation = OperationName(m_request.operation);
  ending.status = status;
  report.Finish(ending);
  return status;
}

int CBatchFrontEnd::Run(IComRuntime& com, IFileSystem& files, IPause& pause) {
  const PlatformServices services{nullptr, &com, &files, &pause};
  if (!IsParallel(m_request)) {
    const int device = m_request.devices.front();
    CBoardReport report(m_console, CBatchConsole::kOneBoard, device, m_request.json);
    CBatchRun run(m_request, device, m_appName, report, services);
    const int status = run.Run();
    report.Finish(run.Ending(status));
    return status;
  }
  return RunBoards(services);
}

// One dialog and run per board, each on its own thread, so that the
// boards' pauses overlap. The first run's dialog tells how many devices
// there are before any other starts.
int CBatchFrontEnd::RunBoards(const PlatformServices& services) {
  CWrittenFiles written(*services.files);
  std::vector<int> devices = m_request.allDevices ? std::vector<int>{0} : m_request.devices;
  struct Board {
    Board(CBatchConsole& console, const BatchRequest& request, int device, const std::string& appName,
          const PlatformServices& services, CWrittenFiles& written)
        : report(console, device, device, request.json), run(request, device, appName, report, services, &written) {}
    CBoardReport report;
    CBatchRun run;
    int status = kBatchFailed;
    CBoardReport::Ending ending;
  };
  std::vector<std::unique_ptr<Board>> boards;
  boards.push_back(std::make_unique<Board>(m_console, m_request, devices.front(), m_appName, services, written));
  const int count = boards.front()->run.Open();
  if (count == 0) {
    boards.front()->report.Finish(boards.front()->run.Ending(kBatchFailed));
    return kBatchFailed;
  }
  if (m_request.allDevices && static_cast<std::size_t>(count) > kMaxParallelBoards)
    return UsageError("--device=all: the list holds " + std::to_string(count) + " devices, more than " +
                      std::to_string(kMaxParallelBoards) + " at once");
  if (m_request.allDevices)
    for (int device = 1; device < count; ++device) devices.push_back(device);
  for (int device : devices)
    if (device >= count) return UsageError(DeviceOutOfRange(m_request.deviceOption, device, count));

  for (std::size_t i = 1; i < devices.size(); ++i)
    boards.push_back(std::make_unique<Board>(m_console, m_request, devices[i], m_appName, services, written));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    Board& board = *boards[i];
    const bool opened = i == 0;
    threads.emplace_back([&board, opened] {
      board.status = opened || board.run.Open() != 0 ? board.run.Work() : kBatchFailed;
      board.ending = board.run.Ending(board.status);
      board.report.Finish(board.ending);
    });
  }
  int worst = kBatchSucceeded;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    threads[i].join();
    worst = Worse(worst, boards[i]->status);
  }
  for (std::size_t i = 0; i < boards.size() && !m_request.json; ++i) {
    const Board& board = *boards[i];
    const CBoardReport::Ending& ending = board.ending;
    m_console.Output(Printable("[" + std::to_string(devices[i]) + "] " +
                               (ending.deviceId.empty() ? "" : ending.deviceId + ": ") + OutcomeName(board.status) +
                               " (exit " + std::to_string(board.status) + ")" +
                               (ending.file.empty() ? "" : ", " + ending.file)));
  }
  return worst;
}

int CBatchFrontEnd::Finish(int status) {
  return m_console.AllDelivered(m_appName) || status != kBatchSucceeded ? status : kBatchFailed;
}
