// SPDX-License-Identifier: MIT
// The save, program and erase operations on their worker thread, stopping
// them, and the automatic mode that programs the command line's image by
// itself.
#include "app/imagename.h"
#include "app/quillondlg.h"
#include "app/resource.h"
#include "board/erase.h"
#include "platform/filename.h"
#include "workflows/compare.h"
#include "workflows/program.h"
#include "workflows/save.h"

namespace {

constexpr char kImageFilter[] = "EEPROM image (*.bin)|*.bin|All files|*||";
// The folder of the image last chosen in either dialog, kept between runs.
constexpr char kImageFolderKey[] = "imageFolder";

constexpr char kStopSaveQuestion[] = "Stop saving? The operation ends at the next request and no file is kept.";
constexpr char kStopProgramQuestion[] =
    "Stop programming? The EEPROM will be left partly written: the bytes written so far stay, the rest "
    "keeps its old content.";
constexpr char kStopEraseQuestion[] =
    "Stop erasing? The EEPROM will be left partly written: the bytes erased so far stay erased, the rest "
    "keeps its old content.";

}  // namespace

bool CQuillonDlg::ChooseImageFile(BOOL openFileDialog, std::string* path) {
  CFileDialog dialog(openFileDialog, kImageExtension, kImageFilter, this);
  ui::IUserSettings* settings = App().Services().settings;
  if (settings) dialog.SetInitialFolder(settings->Value(kImageFolderKey));
  if (!openFileDialog && m_pCurrentDevice) {
    const std::function<std::time_t()>& now = App().Services().now;
    dialog.SetFileName(ProposedImageName(m_pCurrentDevice->strFriendlyName, m_cmbCaptureFilter.GetCurSel(),
                                         now ? now() : std::time(nullptr)));
  }
  const int result = dialog.DoModal();
  if (result == 0) {
    ShowError("Dialog box couldn't be opened");
    return false;
  }
  if (result != IDOK) return false;
  *path = dialog.GetPathName();
  if (settings) settings->SetValue(kImageFolderKey, FolderOf(*path));
  return true;
}

void CQuillonDlg::OnBnClickedWriteEeprom() {
  std::string path;
  if (ChooseImageFile(TRUE, &path)) StartTransfer(path, TransferKind::Program);
}

void CQuillonDlg::OnBnClickedSaveToFile() {
  std::string path;
  if (ChooseImageFile(FALSE, &path)) StartTransfer(path, TransferKind::Save);
}

void CQuillonDlg::OnBnClickedErase() { StartTransfer(std::string(), TransferKind::Erase); }

bool CQuillonDlg::StartTransfer(const std::string& path, TransferKind kind) {
  m_job.pDlg = this;
  m_job.strFileName = path;
  m_job.bWriteToEeprom = kind == TransferKind::Program ? 1 : 0;
  m_job.bCompare = kind == TransferKind::Compare;
  m_job.bErase = kind == TransferKind::Erase;
  return StartJob();
}

bool CQuillonDlg::StartJob() {
  if (m_bWorkerRunning) return false;
  // The worker before has made its last call on the window already.
  JoinWorker();
  EnableControls(FALSE);
  GetDlgItem(IDC_ERASE)->EnableWindow(FALSE);
  m_lastMismatch = VerifyMismatch();
  m_stop.Reset();
  m_strLastFault.clear();
  m_job.settings = TakeJobSettings();
  m_bWorkerRunning = true;
  m_worker = App().BeginThread(&CQuillonDlg::WorkerThreadProc, &m_job);
  if (m_worker) return true;
  m_bWorkerRunning = false;
  ShowError("The operation couldn't be started: no worker thread is available");
  EnableControls(TRUE);
  GetDlgItem(IDC_ERASE)->EnableWindow(TRUE);
  return false;
}

unsigned CQuillonDlg::WorkerThreadProc(void* param) {
  const EepromJob& job = *static_cast<EepromJob*>(param);
  CQuillonDlg& dlg = *job.pDlg;
  dlg.m_workerThread = std::this_thread::get_id();
  const std::string path = job.strFileName;
  const JobSettings settings = job.settings;
  const JobServices services = dlg.OperationServices();
  bool boardWritten = false;
  if (job.bErase) {
    const BoardTarget board = BoardTargetOf(settings, services.feedback, services.pause, services.stop);
    dlg.m_lastOutcome = EraseBoardEEPROM(board) ? Outcome::Succeeded : Outcome::Failed;
  } else {
    dlg.m_lastOutcome = job.bCompare         ? CompareEepromWithFile(settings, services, path)
                        : job.bWriteToEeprom ? ProgramEepromFromFile(settings, services, path, &boardWritten)
                                             : SaveEepromToFile(settings, services, path);
  }
  // The image may have moved the IDs or the START block: a later write must
  // not go where the last ID read found them.
  if (boardWritten) dlg.ForgetBoardIds();
  dlg.ResetProgress();
  if (dlg.m_bAutoMode) dlg.m_bAutoModeWritten = job.bWriteToEeprom && dlg.m_lastOutcome == Outcome::Succeeded;
  dlg.EnableControls(TRUE);
  dlg.GetDlgItem(IDC_ERASE)->EnableWindow(TRUE);
  // The dialog may end from here on; the worker touches it no more after.
  if (dlg.m_bAutoMode) dlg.OnOK();
  dlg.m_bWorkerRunning = false;
  return 0;
}

void CQuillonDlg::JoinWorker() {
  if (m_worker) m_worker->Join();
  m_worker.reset();
}

bool CQuillonDlg::MayEnd() const { return !m_bWorkerRunning || m_workerThread.load() == std::this_thread::get_id(); }

void CQuillonDlg::OnOK() {
  if (MayEnd()) CDialog::OnOK();
}

void CQuillonDlg::OnCancel() {
  if (MayEnd())
    CDialog::OnCancel();
  else
    AskToStop();
}

// The operation goes on while the question is up, and may end meanwhile.
void CQuillonDlg::AskToStop() {
  if (m_stop.IsRequested()) return;
  const bool writes = m_job.bErase || m_job.bWriteToEeprom;
  const char* question = m_job.bErase ? kStopEraseQuestion : writes ? kStopProgramQuestion : kStopSaveQuestion;
  const unsigned icon = writes ? MB_ICONEXCLAMATION : ui::MB_ICONQUESTION;
  if (MessageBox(question, nullptr, MB_OKCANCEL | icon) == IDOK) m_stop.Request();
}
