// SPDX-License-Identifier: MIT
// What the window adds to the operations: the file dialogs that name their
// image, the end of the dialog, and the question whether to stop one.
#include "app/imagename.h"
#include "app/quillondlg.h"
#include "app/resource.h"
#include "platform/filename.h"
#include "workflows/imagepath.h"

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
  const DeviceRecord* device = m_rules.CurrentRecord();
  if (!openFileDialog && device) {
    const std::function<std::time_t()>& now = App().Services().now;
    dialog.SetFileName(
        ProposedImageName(device->strFriendlyName, m_cmbCaptureFilter.GetCurSel(), now ? now() : std::time(nullptr)));
  }
  const int result = dialog.DoModal();
  if (result == 0) {
    m_rules.ShowMessage({MessageKind::Error, "Dialog box couldn't be opened", "", dialog.GetFault()});
    return false;
  }
  if (result != IDOK) return false;
  *path = dialog.GetPathName();
  if (settings) settings->SetValue(kImageFolderKey, FolderOf(*path));
  return true;
}

void CQuillonDlg::StartTransfer(BOOL openFileDialog, TransferKind kind) {
  std::string path;
  if (!ChooseImageFile(openFileDialog, &path)) return;
  HandOverTyped();
  m_rules.StartTransfer(path, kind);
}

void CQuillonDlg::OnBnClickedWriteEeprom() { StartTransfer(TRUE, TransferKind::Program); }

void CQuillonDlg::OnBnClickedSaveToFile() { StartTransfer(FALSE, TransferKind::Save); }

void CQuillonDlg::OnBnClickedErase() {
  HandOverTyped();
  m_rules.StartTransfer(std::string(), TransferKind::Erase);
}

// The automatic mode's operation has ended: the dialog ends with it.
void CQuillonDlg::OnFinished() { OnOK(); }

bool CQuillonDlg::MayEnd() const { return !m_rules.IsWorkerRunning() || m_rules.OnWorkerThread(); }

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
  if (m_rules.IsStopRequested()) return;
  const TransferKind kind = m_rules.RunningKind();
  // The IDs are read or written in a few seconds at most, and have no stop.
  if (kind == TransferKind::ReadIds || kind == TransferKind::WriteIds) return;
  const bool erase = kind == TransferKind::Erase;
  const bool writes = erase || kind == TransferKind::Program;
  const char* question = erase ? kStopEraseQuestion : writes ? kStopProgramQuestion : kStopSaveQuestion;
  const unsigned icon = writes ? MB_ICONEXCLAMATION : ui::MB_ICONQUESTION;
  if (MessageBox(question, nullptr, MB_OKCANCEL | icon) == IDOK) m_rules.RequestStop();
}
