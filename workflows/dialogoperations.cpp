// SPDX-License-Identifier: MIT
// The main dialog's operations on their worker thread, and the dialog as
// their feedback sink.
#include "board/erase.h"
#include "workflows/compare.h"
#include "workflows/dialogrules.h"
#include "workflows/imagepath.h"
#include "workflows/program.h"
#include "workflows/save.h"

namespace {

// Often enough to follow, seldom enough to cost nothing beside the requests.
constexpr std::chrono::milliseconds kPaceInterval{250};

}  // namespace

void CDialogRules::SetPath(const std::string& path) { m_path = path; }

void CDialogRules::Halt() {
  m_bHalted = true;
  m_stop.Request();
}

bool CDialogRules::StartTransfer(const std::string& path, TransferKind kind) {
  if (m_bWorkerRunning) return false;
  m_strJobFile = path;
  m_runningKind = kind;
  return StartJob();
}

bool CDialogRules::ReadIds() { return StartTransfer(std::string(), TransferKind::ReadIds); }

bool CDialogRules::WriteIds() {
  if (m_bWorkerRunning) return false;
  m_strJobVendorId = VendorIdText();
  m_strJobBoardId = BoardIdText();
  return StartTransfer(std::string(), TransferKind::WriteIds);
}

bool CDialogRules::StartJob() {
  // The worker before has made its last call on the window already.
  JoinWorker();
  PrepareJob();
  m_bWorkerRunning = true;
  if (m_services.startThread) m_worker = m_services.startThread([this] { RunJob(); });
  if (m_worker) return true;
  m_bWorkerRunning = false;
  m_bProgramAfterIds = false;
  ShowError("The operation couldn't be started: no worker thread is available");
  EnableControls(true);
  EnableErase();
  return false;
}

void CDialogRules::PrepareJob() {
  const bool transfer = m_runningKind != TransferKind::ReadIds && m_runningKind != TransferKind::WriteIds;
  // An operation refused before it reports must not leave the last one's
  // result standing; a read of the IDs reports none.
  if (m_runningKind != TransferKind::ReadIds) ClearStatus();
  EnableControls(false);
  Enable(DialogPart::Erase, false);
  if (transfer) {
    m_lastMismatch = VerifyMismatch();
    m_strLastFault.clear();
  }
  m_stop.Reset();
  // A halt that came in between is not lost to the reset.
  if (m_bHalted) m_stop.Request();
  m_jobSettings = TakeJobSettings();
}

void CDialogRules::RunJob() {
  m_workerThread = std::this_thread::get_id();
  RunKind();
  if (m_bProgramAfterIds) {
    m_bProgramAfterIds = false;
    m_strJobFile = m_strCmdLineFile;
    m_runningKind = TransferKind::Program;
    PrepareJob();
    RunKind();
  }
  EnableControls(true);
  EnableErase();
  // The dialog may end from here on; the worker touches it no more after.
  if (AutoMode() && m_runningKind == TransferKind::Program && m_pView) m_pView->OnFinished();
  m_bWorkerRunning = false;
}

void CDialogRules::RunKind() {
  const std::string path = m_strJobFile;
  const TransferKind kind = m_runningKind;
  const JobSettings settings = m_jobSettings;
  const JobServices services = OperationServices();
  bool boardWritten = false;
  switch (kind) {
    case TransferKind::ReadIds:
      ReadIdsOf(BoardTargetOf(settings, services.feedback, services.pause));
      break;
    case TransferKind::WriteIds:
      WriteIdsOf(BoardTargetOf(settings, services.feedback, services.pause));
      break;
    case TransferKind::Erase:
      m_lastOutcome = EraseBoardEEPROM(BoardTargetOf(settings, services.feedback, services.pause, services.stop))
                          ? Outcome::Succeeded
                          : Outcome::Failed;
      break;
    case TransferKind::Compare:
      m_lastOutcome = CompareEepromWithFile(settings, services, path);
      break;
    case TransferKind::Program:
      m_lastOutcome = ProgramEepromFromFile(settings, services, path, &boardWritten);
      break;
    case TransferKind::Save:
      m_lastOutcome = SaveEepromToFile(settings, services, path);
      break;
  }
  // The image may have moved the IDs or the START block: a later write must
  // not go where the last ID read found them.
  if (boardWritten) ForgetBoardIds();
  ResetProgress();
  if (AutoMode() && kind == TransferKind::Program) m_bAutoModeWritten = m_lastOutcome == Outcome::Succeeded;
}

void CDialogRules::JoinWorker() {
  if (m_worker) m_worker->Join();
  m_worker.reset();
}

std::optional<Outcome> CDialogRules::Ended(bool started) {
  if (!started) return std::nullopt;
  JoinWorker();
  return m_lastOutcome;
}

std::optional<Outcome> CDialogRules::Run(DialogOperation operation) {
  switch (operation) {
    case DialogOperation::ReadIds:
      return Ended(Offered(DialogPart::ReadIds) && ReadIds());
    case DialogOperation::WriteIds:
      return Ended(Offered(DialogPart::WriteIds) && WriteIds());
    case DialogOperation::Erase:
      return Ended(Offered(DialogPart::Erase) && StartTransfer(std::string(), TransferKind::Erase));
    case DialogOperation::Save:
      return Ended(Offered(DialogPart::SaveToFile) && StartTransfer(ImagePath(m_path), TransferKind::Save));
    case DialogOperation::Program:
      return Ended(Offered(DialogPart::WriteEeprom) && StartTransfer(ImagePath(m_path), TransferKind::Program));
    // Beside "Write to EEPROM ...", reading where it would write.
    case DialogOperation::Compare:
      return Ended(Offered(DialogPart::WriteEeprom) && StartTransfer(ImagePath(m_path), TransferKind::Compare));
  }
  return std::nullopt;
}

JobServices CDialogRules::OperationServices() {
  return JobServices{*this, m_services.pause, m_services.files, &m_stop};
}

Reply CDialogRules::ShowMessage(const Message& message) {
  const Reply reply = m_listener.OnMessage(message);
  // Reminders and results are warnings; a question answered OK is no fault.
  if (message.kind != MessageKind::Warning && !(message.kind == MessageKind::Question && reply == Reply::Ok))
    m_strLastFault = message.kind == MessageKind::Question ? message.text + " (answered Cancel)" : message.text;
  return reply;
}

void CDialogRules::SetProgressRange(int lower, int upper) {
  m_listener.OnProgressRange(lower, upper);
  m_pace.SetRange(lower, upper);
  ShowPace(lower, true);
}

void CDialogRules::SetProgressPos(int position) {
  m_listener.OnProgress(position);
  ShowPace(position, false);
}

// Each update is a call on the UI thread: only a few a second, besides the
// first and the last one of a range. The line is made only when it may be
// shown: a request's own cost stays the request.
void CDialogRules::ShowPace(int position, bool first) {
  m_pace.Move(position);
  const auto now = m_services.clock();
  if (!first && !m_pace.Done() && now - m_paceShown < kPaceInterval) return;
  const std::string text = m_pace.Text();
  if (text == m_strPaceShown) return;
  m_paceShown = now;
  m_strPaceShown = text;
  if (m_pView) m_pView->OnText(DialogPart::ProgressText, text);
}

void CDialogRules::ResetProgress() {
  if (m_pView) m_pView->OnProgressCleared();
  // Until the next operation sets its range.
  m_pace.SetRange(0, 0);
  if (!m_strPaceShown.empty() && m_pView) m_pView->OnText(DialogPart::ProgressText, std::string());
  m_strPaceShown.clear();
}

void CDialogRules::SetStatusText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts[static_cast<std::size_t>(DialogPart::Status)] = text;
  }
  m_listener.OnStatus(text);
}

void CDialogRules::EnableTransferButtons(bool enable) {
  Enable(DialogPart::SaveToFile, enable);
  Enable(DialogPart::WriteEeprom, enable);
  Enable(DialogPart::Exit, enable);
}

void CDialogRules::OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                                    std::uint32_t count) {
  m_lastMismatch = VerifyMismatch{address, expected, found, count};
}
