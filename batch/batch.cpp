// SPDX-License-Identifier: MIT
#include "batch/batch.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "batch/report.h"
#include "batch/runfiles.h"
#include "driver/devicepath.h"
#include "platform/file.h"
#include "workflows/boardimage.h"
#include "workflows/fileclaims.h"
#include "workflows/imagepath.h"
#include "workflows/imagereport.h"

namespace {

int StatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Succeeded:
      return kBatchSucceeded;
    case Outcome::Cancelled:
      return kBatchRefused;
    case Outcome::Failed:
      break;
  }
  return kBatchFailed;
}

template <class Console>
int ReportUsageError(Console& console, const std::string& appName, const std::string& usage, const std::string& text) {
  console.Note(appName, text);
  console.Error(usage);
  return kBatchUsageError;
}

// Names the option as typed: "--device=0-11", whose index `device` is past the list.
std::string DeviceOutOfRange(const std::string& option, int device, int count) {
  return option + ": device " + std::to_string(device) + " is not in the list, which holds " + std::to_string(count) +
         (count == 1 ? " device, index 0" : " devices, indexes 0 to " + std::to_string(count - 1));
}

// The option that names the operation's file, "--save=".
std::string OptionOf(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::Save:
      return "--save=";
    case BatchOperation::Program:
      return "--program=";
    case BatchOperation::Compare:
      return "--compare=";
    case BatchOperation::Inspect:
      return "--inspect=";
    default:
      break;
  }
  return "";
}

const char* OperationName(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::List:
      return "list";
    case BatchOperation::ReadIds:
      return "read-ids";
    case BatchOperation::WriteIds:
      return "write-ids";
    case BatchOperation::Save:
      return "save";
    case BatchOperation::Program:
      return "program";
    case BatchOperation::Erase:
      return "erase";
    case BatchOperation::Compare:
      return "compare";
    case BatchOperation::Inspect:
      return "inspect";
    case BatchOperation::None:
      break;
  }
  return "none";
}

// The worse of two exit statuses: a usage error, then a failure, then a
// refused question, then success.
int Worse(int a, int b) {
  const auto rank = [](int status) {
    switch (status) {
      case kBatchSucceeded:
        return 0;
      case kBatchRefused:
        return 1;
      case kBatchFailed:
        return 2;
      default:
        return 3;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

// A message's text and under it what the failure met, for its one line.
std::string WithDetail(const std::string& text, const std::string& detail) {
  return detail.empty() ? text : text + "\n" + detail;
}

// One run: the main dialog, driven through its seam as a user would.
class CBatchRun : private IDialogListener {
 public:
  CBatchRun(const BatchRequest& request, int device, const std::string& appName, const std::string& usage,
            CBoardReport& report, const CBatchFrontEnd::Dialogs& dialogs, IFileSystem& files, CRunHalt& halt)
      : m_request(request),
        m_nDevice(device),
        m_appName(appName),
        m_usage(usage),
        m_report(report),
        m_dialogs(dialogs),
        m_files(files),
        m_runFiles(files, report, appName),
        m_halt(halt) {}
  ~CBatchRun() override {
    if (m_dlg) m_halt.Remove(*m_dlg);
  }
  CBatchRun(const CBatchRun&) = delete;
  CBatchRun& operator=(const CBatchRun&) = delete;

  // The dialog up on the run's device; the number of devices it found, 0
  // when it failed (and said why).
  int Open() {
    const CRunFiles::Scope scope(m_runFiles);
    m_dlg = m_dialogs.open(m_runFiles, *this, m_nDevice);
    if (!m_dlg) {
      Fail("the main dialog could not be created");
      return 0;
    }
    m_halt.Add(*m_dlg);
    // Initialisation has said why ("No Analog Capture found!").
    return m_dlg->DeviceCount();
  }

  // After Open found devices: the settings made and the file names known;
  // kBatchSucceeded when the operation may start.
  int Prepare() {
    const CRunFiles::Scope scope(m_runFiles);
    const int usage = CheckSettings();
    if (usage != kBatchSucceeded) return usage;
    // Before --list moves the selection through the others.
    m_deviceId = m_dlg->CurrentDevice().deviceId;
    const int named = ApplySettings() ? Name() : kBatchFailed;
    if (named != kBatchSucceeded) m_report.EndProgress();
    return named;
  }

  // The files the operation will touch, as the file dialogs will name them.
  void Claim(CFileClaims& claims, bool several) const {
    const std::string of = several ? " of device " + std::to_string(m_nDevice) : "";
    const std::string option = OptionOf(m_request.operation);
    using Use = CFileClaims::Use;
    switch (m_request.operation) {
      case BatchOperation::Save:
        claims.Add(option + m_request.file + of, Named(m_file), Use::Writes);
        break;
      case BatchOperation::Program:
      case BatchOperation::Compare:
        claims.Add(option + m_request.file + of, Named(m_file), Use::Reads);
        break;
      default:
        break;
    }
    if (!m_backup.empty()) claims.Add("--backup=" + m_request.backup + of, Named(m_backup), Use::Writes);
  }

  // The operation, once every file of the run is claimed.
  int Work() {
    const CRunFiles::Scope scope(m_runFiles);
    const int status = Operate();
    m_report.EndProgress();
    return status;
  }

  // Says a usage error or a failure met by the run as a whole.
  int Usage(const std::string& text) { return ReportUsageError(m_report, m_appName, m_usage, text); }
  int Fail(const std::string& text) {
    m_report.EndProgress();
    m_report.Note(m_appName, text);
    return kBatchFailed;
  }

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
    m_report.Message(message.title.empty() ? m_appName : message.title, WithDetail(message.text, message.detail));
    if (message.kind != MessageKind::Question || m_request.yes) return Reply::Ok;
    m_report.Note(m_appName, "answered Cancel (--yes answers OK)");
    return Reply::Cancel;
  }
  void OnStatus(const std::string& text) override { m_report.Status(text); }
  void OnProgressRange(int lower, int upper) override { m_report.ProgressRange(lower, upper); }
  void OnProgress(int position) override { m_report.ProgressPosition(position); }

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
    if (m_request.size && !Did(m_dlg->SetSize(*m_request.size, m_request.customSize), SizeName())) return false;
    if (m_request.verify && !Did(m_dlg->SetVerify(*m_request.verify), "--verify")) return false;
    if (m_request.overridePci && !Did(m_dlg->SetOverridePci(*m_request.overridePci), "--override-pci")) return false;
    if (m_request.eepromKind &&
        !Did(m_dlg->SetEepromKind(*m_request.eepromKind == 1 ? EepromKind::ChannelDecoder : EepromKind::Board),
             "the EEPROM kind"))
      return false;
    if (!Did(m_dlg->SelectDevice(m_nDevice), "the device")) return false;
    if (!UsesIdRead()) return true;
    if (m_halt.Halted()) return false;
    m_idRead = m_dlg->Run(DialogOperation::ReadIds);
    return Did(m_idRead.has_value(), "\"Read\"");
  }

  std::string SizeName() const {
    switch (*m_request.size) {
      case SizeChoice::Bytes256:
        return "\"256Byte\"";
      case SizeChoice::Bytes512:
        return "\"512Byte\"";
      case SizeChoice::Bytes1k:
        return "\"1kByte\"";
      case SizeChoice::Bytes4M:
        return "\"4MByte\"";
      case SizeChoice::Custom:
        break;
    }
    return "the custom size";
  }

  // The IDs themselves, the position a class-0 update writes them at, or
  // the START block position a class-1 board image may be written at.
  bool UsesIdRead() {
    if (UsesBoardId(m_request.file) || UsesBoardId(m_request.backup)) return true;
    switch (m_request.operation) {
      case BatchOperation::ReadIds:
      case BatchOperation::WriteIds:
        return true;
      case BatchOperation::Program:
      case BatchOperation::Compare:
        return m_dlg->Kind() == EepromKind::Board && m_dlg->ChipClass() == kChipClassDravin5231;
      case BatchOperation::List:
      case BatchOperation::Save:
      case BatchOperation::Erase:
      case BatchOperation::Inspect:
      case BatchOperation::None:
        break;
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
    return kBatchSucceeded;
  }

  static std::string Named(const std::string& path) { return ImagePath(path); }

  int Operate() {
    switch (m_request.operation) {
      case BatchOperation::List:
        return List();
      case BatchOperation::ReadIds:
        return ReadIds();
      case BatchOperation::WriteIds:
        return WriteIds();
      case BatchOperation::Save:
        return Transfer(DialogOperation::Save, m_file);
      case BatchOperation::Program: {
        const int backup = Backup();
        return backup == kBatchSucceeded ? Transfer(DialogOperation::Program, m_file) : backup;
      }
      case BatchOperation::Erase:
        return Erase();
      case BatchOperation::Compare:
        return Compare();
      case BatchOperation::Inspect:
      case BatchOperation::None:
        break;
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
    if (m_halt.Halted()) return kBatchFailed;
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
    m_report.Note(m_appName,
                  "verification: " + MismatchText(mismatch.address, mismatch.expected, mismatch.found, mismatch.count));
  }

  // Nothing is written.
  int Compare() { return Transfer(DialogOperation::Compare, m_file); }

  // The EEPROM saved before the board is touched; a failure leaves it alone.
  int Backup() {
    if (m_backup.empty()) return kBatchSucceeded;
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
  const std::string& m_usage;  // the usage text shown with a usage error
  CBoardReport& m_report;
  std::string m_deviceId;  // of the run's own device; empty while there is none
  std::string m_file;      // the operation's file, placeholders filled in
  std::string m_backup;
  const CBatchFrontEnd::Dialogs& m_dialogs;
  IFileSystem& m_files;
  CRunFiles m_runFiles;
  std::unique_ptr<IDialogSeam> m_dlg;
  std::optional<Outcome> m_idRead;  // how the settings' ID read ended, if one ran
  CRunHalt& m_halt;
};

// The run's files claimed, then the trace opened: empty when the
// operations may start, else what to say, with *status.
std::string ClaimFiles(CFileClaims claims, const std::vector<const CBatchRun*>& runs, IFileSystem& files,
                       const std::function<std::string()>& whenClaimed, int* status) {
  for (const CBatchRun* run : runs) run->Claim(claims, runs.size() > 1);
  std::string fault = claims.Check(files);
  if (!fault.empty()) {
    *status = kBatchUsageError;
    return fault + "; nothing was touched";
  }
  fault = whenClaimed ? whenClaimed() : "";
  *status = fault.empty() ? kBatchSucceeded : kBatchFailed;
  return fault;
}

// `work` on each of `items` at once, each on a thread of its own.
template <class Item, class Work>
void InParallel(std::vector<std::unique_ptr<Item>>& items, Work work) {
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < items.size(); ++i) threads.emplace_back([&items, &work, i] { work(*items[i], i); });
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

CBatchFrontEnd::CBatchFrontEnd(std::string appName, CBatchConsole& console, BuildFeatures build)
    : m_appName(std::move(appName)), m_build(build), m_usage(BatchUsage(m_appName, m_build)), m_console(console) {}

std::optional<int> CBatchFrontEnd::Parse(const std::vector<std::string>& args, const std::string& earlierError) {
  // Each option is one token: --json is seen even where the parse stops.
  m_bJson = std::find(args.begin(), args.end(), "--json") != args.end();
  if (!earlierError.empty()) return UsageError(earlierError);
  std::string error;
  if (!ParseBatchArgs(args, &m_request, &error)) return UsageError(error);
  if (m_request.help) {
    m_console.Output(BatchHelp(m_appName, m_build));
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
  CFileClaims claims = m_claims;
  claims.Add("--inspect=" + m_request.file, file, CFileClaims::Use::Reads);
  int status = kBatchSucceeded;
  const std::string fault = ClaimFiles(claims, {}, files, m_whenClaimed, &status);
  if (status == kBatchUsageError) return UsageError(fault);
  if (status != kBatchSucceeded) return Failure(fault);
  CBoardReport report(m_console, CBatchConsole::kOneBoard, CBoardReport::kNoDevice, m_request.json);
  CRunFiles runFiles(files, report, m_appName);
  const ImageReport image = InspectImageFile(runFiles, file);
  if (!image.refusal.empty()) report.Message(m_appName, WithDetail(image.refusal, image.fault));
  for (const std::string& line : image.lines) report.Output(line);
  CBoardReport::Ending ending;
  ending.operation = OperationName(m_request.operation);
  ending.status = image.accepted ? kBatchSucceeded : kBatchFailed;
  ending.file = file;
  report.Finish(ending);
  return ending.status;
}

bool CBatchFrontEnd::WritesBoards() const {
  return m_request.operation == BatchOperation::Program || m_request.operation == BatchOperation::Erase ||
         m_request.operation == BatchOperation::WriteIds;
}

int CBatchFrontEnd::UsageError(const std::string& text) { return RunError(kBatchUsageError, text); }

int CBatchFrontEnd::Failure(const std::string& text) { return RunError(kBatchFailed, text); }

// Of no board: with --json its own object, without index or device.
int CBatchFrontEnd::RunError(int status, const std::string& text) {
  CBoardReport report(m_console, CBatchConsole::kOneBoard, CBoardReport::kNoDevice, m_bJson);
  if (status == kBatchUsageError) {
    ReportUsageError(report, m_appName, m_usage, text);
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
    CBatchRun run(m_request, device, m_appName, m_usage, report, dialogs, files, m_halt);
    int status = Stopped(run.Open() == 0 ? kBatchFailed : run.Prepare());
    if (status == kBatchSucceeded) {
      const std::string fault = ClaimFiles(m_claims, {&run}, files, m_whenClaimed, &status);
      if (status == kBatchUsageError) run.Usage(fault);
      if (status == kBatchFailed) run.Fail(fault);
    }
    if (status == kBatchSucceeded) status = Stopped(run.Work());
    report.Finish(run.Ending(status));
    return status;
  }
  return RunBoards(dialogs, files);
}

// One dialog and run per board, each on its own thread, so that the
// boards' pauses overlap. The first run's dialog tells how many devices
// there are before any other starts.
int CBatchFrontEnd::RunBoards(const Dialogs& dialogs, IFileSystem& files) {
  std::vector<int> devices = m_request.allDevices ? std::vector<int>{0} : m_request.devices;
  struct Board {
    Board(CBatchConsole& console, const BatchRequest& request, int device, const std::string& appName,
          const std::string& usage, const Dialogs& dialogs, IFileSystem& files, CRunHalt& halt)
        : report(console, device, device, request.json),
          run(request, device, appName, usage, report, dialogs, files, halt) {}
    CBoardReport report;
    CBatchRun run;
    int status = kBatchFailed;
    CBoardReport::Ending ending;
  };
  std::vector<std::unique_ptr<Board>> boards;
  boards.push_back(
      std::make_unique<Board>(m_console, m_request, devices.front(), m_appName, m_usage, dialogs, files, m_halt));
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
    boards.push_back(
        std::make_unique<Board>(m_console, m_request, devices[i], m_appName, m_usage, dialogs, files, m_halt));
  // Every board's names first: the files of all are claimed at once.
  InParallel(boards, [this](Board& board, std::size_t i) {
    board.status = Stopped(i == 0 || board.run.Open() != 0 ? board.run.Prepare() : kBatchFailed);
  });
  std::vector<const CBatchRun*> ready;
  for (const auto& board : boards)
    if (board->status == kBatchSucceeded) ready.push_back(&board->run);
  int claimed = kBatchSucceeded;
  const std::string fault = ClaimFiles(m_claims, ready, files, m_whenClaimed, &claimed);
  if (claimed == kBatchUsageError) UsageError(fault);
  if (claimed == kBatchFailed) Failure(fault);
  InParallel(boards, [this, claimed](Board& board, std::size_t) {
    if (board.status == kBatchSucceeded)
      board.status = claimed == kBatchSucceeded ? Stopped(board.run.Work()) : claimed;
    board.ending = board.run.Ending(board.status);
    board.report.Finish(board.ending);
  });
  int worst = kBatchSucceeded;
  for (const auto& board : boards) worst = Worse(worst, board->status);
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

void CBatchFrontEnd::Interrupt(const std::string& what, int status) {
  m_interruptedStatus = status;
  m_console.Note(m_appName,
                 what + ": stopping before the next request to the boards (another one ends the run at once)");
  m_halt.Halt();
}

// Asked as soon as a step's status is known: a board that had failed or
// finished before the interruption keeps what it got.
int CBatchFrontEnd::Stopped(int status) const {
  return status == kBatchFailed && m_halt.Halted() ? m_interruptedStatus.load() : status;
}

int CBatchFrontEnd::Finish(int status) {
  if (const int interrupted = m_interruptedStatus) status = interrupted;
  return m_console.AllDelivered(m_appName) || status != kBatchSucceeded ? status : kBatchFailed;
}
