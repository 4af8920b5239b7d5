// The save and program operations on their worker thread, and the
// automatic mode that programs the command line's image by itself.
#include "app/imagename.h"
#include "app/quillondlg.h"
#include "app/resource.h"
#include "platform/filename.h"
#include "workflows/compare.h"
#include "workflows/program.h"
#include "workflows/save.h"

namespace {

constexpr char kImageFilter[] = "EEPROM image (*.bin)|*.bin|All files|*||";
// The folder of the image last chosen in either dialog, kept between runs.
constexpr char kImageFolderKey[] = "imageFolder";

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

bool CQuillonDlg::StartTransfer(const std::string& path, TransferKind kind) {
  m_job.pDlg = this;
  m_job.strFileName = path;
  m_job.bWriteToEeprom = kind == TransferKind::Program ? 1 : 0;
  m_job.bCompare = kind == TransferKind::Compare;
  return StartJob();
}

bool CQuillonDlg::StartJob() {
  if (m_bWorkerRunning) return false;
  // The worker before has made its last call on the window already.
  JoinWorker();
  EnableControls(FALSE);
  GetDlgItem(IDC_ERASE)->EnableWindow(FALSE);
  m_lastMismatch = VerifyMismatch();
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
  dlg.m_lastOutcome = job.bCompare         ? CompareEepromWithFile(settings, services, path)
                       : job.bWriteToEeprom ? ProgramEepromFromFile(settings, services, path, &boardWritten)
                                            : SaveEepromToFile(settings, services, path);
  // The image may have moved the IDs or the START block: a later write must
  // not go where the last ID read found them.
  if (boardWritten) dlg.ForgetBoardIds();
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

bool CQuillonDlg::MayEnd() const {
  return !m_bWorkerRunning || m_workerThread.load() == std::this_thread::get_id();
}

void CQuillonDlg::OnOK() {
  if (MayEnd()) CDialog::OnOK();
}

void CQuillonDlg::OnCancel() {
  if (MayEnd()) CDialog::OnCancel();
}
