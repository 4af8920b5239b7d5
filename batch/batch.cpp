#include "batch/batch.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/report.h"
#include "batch/runfiles.h"
#include "driver/devicepath.h"
#include "platform/file.h"
#include "workflows/imagepath.h"
#include "workflows/boardimage.h"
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

// One run: the main dialog, driven through its seam as a user would.
class CBatchRun : private IDialogListener {
 public:
  CBatchRun(const BatchRequest& request, int device, const std::string& appName, CBoardReport& report,
            const CBatchFrontEnd::Dialogs& dialogs, IFileSystem& files, CWrittenFiles* written = nullptr)
      : m_request(request),
        m_nDevice(device),
        m_appName(appName),
        m_report(report),
        m_dialogs(dialogs),
        m_files(files),
        m_written(written),
        m_runFiles(files, report, appName) {}

  // The dialog up on the run's device; the number of devices it found, 0
  // when it failed (and said why).
  int Open() {
    m_dlg = m_dialogs.open(m_runFiles, *this, m_nDevice);
    if (!m_dlg) {
      Fail("the main dialog could not be created");
      return 0;
    }
    // Initialisation has said why ("No Analog Capture found!").
    return m_dlg->DeviceCount();
  }

  // The operation, after Open found devices.
  int Work() {
    const int usage = CheckSettings();
    if (usage != kBatchSucceeded) return usage;
    // Before --list moves the selection through the others.
    m_deviceId = m_dlg->CurrentDevice().deviceId;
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
    const VerifyMismatch mismatch = m_dlg ? m_dlg->LastMismatch() : VerifyMismatch();
    if (mismatch.count != 0)
      ending.mismatch = CBoardReport::Mismatch{mismatch.address, mismatch.count, mismatch.expected, mismatch.found};
    return ending;
  }

 private:
  // What the dialog says, on the thread that says it.
  Reply OnMessage(const Message& message) override {
    m_report.Message(message.title.empty() ? m_appName : message.title,
                     message.detail.empty() ? message.text : message.text + "\n" + message.detail);
    if (message.kind != MessageKind::Question || m_request.yes) return Reply::Ok;
    m_report.Note(m_appName, "answered Cancel (--yes answers OK)");
    return Reply::Cancel;
  }
  void OnStatus(const std::string& text) override { m_report.Status(text); }
  void OnProgressRange(int lower, int upper) override { m_report.ProgressRange(lower, upper); }
  void OnProgress(int position) override { m_report.ProgressPosition(position); }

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
    const int count = m_dlg->DeviceCount();
    if (m_nDevice >= count) return Usage(DeviceOutOfRange(m_request.deviceOption, m_nDevice, count));
    if (m_request.overridePci && !m_dlg->MayOverridePci())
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
    if (m_request.size && !Did(m_dlg->SetSize(SizeOf(*m_request.size), m_request.customSize), SizeName()))
      return false;
    if (m_request.verify && !Did(m_dlg->SetVerify(*m_request.verify), "--verify")) return false;
    if (m_request.overridePci && !Did(m_dlg->SetOverridePci(*m_request.overridePci), "--override-pci"))
      return false;
    if (m_request.eepromKind &&
        !Did(m_dlg->SetEepromKind(*m_request.eepromKind == 1 ? EepromKind::ChannelDecoder : EepromKind::Board),
             "the EEPROM kind"))
      return false;
    if (!Did(m_dlg->SelectDevice(m_nDevice), "the device")) return false;
    if (!UsesIdRead()) return true;
    m_idRead = m_dlg->Run(DialogOperation::ReadIds);
    return Did(m_idRead.has_value(), "\"Read\"");
  }

  static SizeChoice SizeOf(BatchSize size) {
    switch (size) {
      case BatchSize::Radio256: return SizeChoice::Bytes256;
      case BatchSize::Radio512: return SizeChoice::Bytes512;
      case BatchSize::Radio1k: return SizeChoice::Bytes1k;
      case BatchSize::Radio4M: return SizeChoice::Bytes4M;
      case BatchSize::Custom: break;
    }
    return SizeChoice::Custom;
  }

  std::string SizeName() const {
    switch (*m_request.size) {
      case BatchSize::Radio256: return "\"256Byte\"";
      case BatchSize::Radio512: return "\"512Byte\"";
      case BatchSize::Radio1k: return "\"1kByte\"";
      case BatchSize::Radio4M: return "\"4MByte\"";
      case BatchSize::Custom: break;
    }
    return "the custom size";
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
        return m_dlg->Kind() == EepromKind::Board && m_dlg->ChipClass() == kChipClassDravin5231;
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
    const std::string deviceId = m_dlg->CurrentDevice().deviceId;
    const std::string boardId = m_dlg->BoardIdText();
    if ((UsesBoardId(m_request.file) || UsesBoardId(m_request.backup)) && m_idRead != Outcome::Succeeded)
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
    const std::string named = ImagePath(path);
    const int owner = m_written->Claim(named, m_nDevice);
    if (owner < 0) return true;
    Usage(option + pattern + ": devices " + std::to_string(owner) + " and " + std::to_string(m_nDevice) +
          " both name " + named + "; device " + std::to_string(m_nDevice) + " was not touched");
    return false;
  }

  static std::string Named(const std::string& path) { return ImagePath(path); }

  int Operate() {
    switch (m_request.operation) {
      case BatchOperation::List: return List();
      case BatchOperation::ReadIds: return ReadIds();
      case BatchOperation::WriteIds: return WriteIds();
      case BatchOperation::Save: return Transfer(DialogOperation::Save, m_file);
      case BatchOperation::Program: {
        const int backup = Backup();
        return backup == kBatchSucceeded ? Transfer(DialogOperation::Program, m_file) : backup;
      }
      case BatchOperation::Erase: return Erase();
      case BatchOperation::Compare: return Compare();
      case BatchOperation::Inspect:
      case BatchOperation::None: break;
    }
    return Usage("no operation given");
  }

  int List() {
    const int count = m_dlg->DeviceCount();
    for (int i = 0; i < count; ++i) {
      if (!Did(m_dlg->SelectDevice(i), "the device")) return kBatchFailed;
      const DeviceView device = m_dlg->CurrentDevice();
      const int chipClass = ChipClassFromDeviceId(device.deviceId, kNoChipClass);
      m_report.Output(device.name + ", device " + device.deviceId + ", chip class " +
                      (chipClass == kNoChipClass ? "unknown" : std::to_string(chipClass)) + ", firmware " +
                      device.firmware.value_or("-") + (device.simulated ? ", simulated" : ""));
    }
    return kBatchSucceeded;
  }

  // The IDs as the read after the settings left them.
  int ReadIds() {
    if (m_idRead != Outcome::Succeeded) return kBatchFailed;
    m_report.Output("Vendor ID " + m_dlg->VendorIdText() + ", Board ID " + m_dlg->BoardIdText());
    return kBatchSucceeded;
  }

  int WriteIds() {
    if (!m_dlg->MayWriteIds()) return Fail("\"Write\" is disabled: the IDs of this board could not be located");
    if (!Did(m_dlg->SetIds(m_request.vendorId, m_request.boardId), "the IDs")) return kBatchFailed;
    return Ran(m_dlg->Run(DialogOperation::WriteIds), "\"Write\"");
  }

  // The exit status of an operation the dialog ran, or a failure when it
  // did not take `what`.
  int Ran(std::optional<Outcome> outcome, const std::string& what) {
    return Did(outcome.has_value(), what) ? StatusOf(*outcome) : kBatchFailed;
  }

  // Save, program or compare on the dialog's worker, on `path`.
  int Transfer(DialogOperation operation, const std::string& path) {
    m_dlg->SetPath(path);
    const std::optional<Outcome> outcome = m_dlg->Run(operation);
    m_report.EndProgress();
    // A verification's message says its mismatch already.
    if (operation == DialogOperation::Compare) SayMismatch();
    return Ran(outcome, operation == DialogOperation::Save ? "\"Save to file ...\"" : "\"Write to EEPROM ...\"");
  }

  // What the last comparison found different, if anything.
  void SayMismatch() {
    const VerifyMismatch mismatch = m_dlg->LastMismatch();
    if (mismatch.count == 0) return;
    m_report.Note(m_appName, "verification: " + MismatchText(mismatch.address, mismatch.expected, mismatch.found,
                                                             mismatch.count));
  }

  // Nothing is written.
  int Compare() { return Transfer(DialogOperation::Compare, m_file); }

  // The EEPROM saved before the board is touched; a failure leaves it alone.
  int Backup() {
    if (m_backup.empty()) return kBatchSucceeded;
    // Compared as the file dialogs will name them, so that "same" and
    // "./same.bin" meet.
    const auto named = [](const std::string& path) { return ImagePath(path); };
    if (!m_file.empty() && m_files.SameFile(named(m_file), named(m_backup))) return Usage(kBackupIsImage);
    if (Transfer(DialogOperation::Save, m_backup) == kBatchSucceeded) return kBatchSucceeded;
    return Fail("the backup to " + m_backup + " failed; the board was not touched");
  }

  int Erase() {
    if (!m_dlg->CurrentDevice().erase)
      return Fail("--erase: this board has no erase; only chip class 1 boards (5227, 5231) have one");
    const int backup = Backup();
    if (backup != kBatchSucceeded) return backup;
    return Ran(m_dlg->Run(DialogOperation::Erase), "\"Erase\"");
  }

  const BatchRequest& m_request;
  const int m_nDevice;
  const std::string& m_appName;
  CBoardReport& m_report;
  std::string m_deviceId;  // of the run's own device; empty while there is none
  std::string m_file;    // the operation's file, placeholders filled in
  std::string m_backup;
  const CBatchFrontEnd::Dialogs& m_dialogs;
  IFileSystem& m_files;
  CWrittenFiles* m_written;  // null for a run of one board
  CRunFiles m_runFiles;
  std::unique_ptr<IDialogSeam> m_dlg;
  std::optional<Outcome> m_idRead;  // how the settings' ID read ended, if one ran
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
  const std::string file = ImagePath(m_request.file);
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

int CBatchFrontEnd::Run(const Dialogs& dialogs, IFileSystem& files) {
  if (!IsParallel(m_request)) {
    const int device = m_request.devices.front();
    CBoardReport report(m_console, CBatchConsole::kOneBoard, device, m_request.json);
    CBatchRun run(m_request, device, m_appName, report, dialogs, files);
    const int status = run.Run();
    report.Finish(run.Ending(status));
    return status;
  }
  return RunBoards(dialogs, files);
}

// One dialog and run per board, each on its own thread, so that the
// boards' pauses overlap. The first run's dialog tells how many devices
// there are before any other starts.
int CBatchFrontEnd::RunBoards(const Dialogs& dialogs, IFileSystem& files) {
  CWrittenFiles written(files);
  std::vector<int> devices = m_request.allDevices ? std::vector<int>{0} : m_request.devices;
  struct Board {
    Board(CBatchConsole& console, const BatchRequest& request, int device, const std::string& appName,
          const Dialogs& dialogs, IFileSystem& files, CWrittenFiles& written)
        : report(console, device, device, request.json),
          run(request, device, appName, report, dialogs, files, &written) {}
    CBoardReport report;
    CBatchRun run;
    int status = kBatchFailed;
    CBoardReport::Ending ending;
  };
  std::vector<std::unique_ptr<Board>> boards;
  boards.push_back(std::make_unique<Board>(m_console, m_request, devices.front(), m_appName, dialogs, files, written));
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
    boards.push_back(std::make_unique<Board>(m_console, m_request, devices[i], m_appName, dialogs, files, written));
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
