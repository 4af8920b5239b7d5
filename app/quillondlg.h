// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <string>
#include <vector>

#include "driver/feedback.h"
#include "driver/outcome.h"
#include "platform/dialog/afx.h"
#include "workflows/dialogrules.h"

// The program's one window: the main dialog's rules shown in controls. A
// control's notification becomes the rules' command, and what the rules
// tell becomes a control's state; the rules keep every state and flow, the
// window only the file dialogs, the About box and the question whether to
// stop.
class CQuillonDlg : public CDialog, private IDialogListener, private IDialogView {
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
  BOOL AutoMode() const { return m_rules.AutoMode() ? TRUE : FALSE; }
  // Whether the automatic mode wrote its image (and verified it, when
  // asked); else the last fault the user was shown, if any. Read after
  // JoinWorker.
  bool AutoModeWritten() const { return m_rules.AutoModeWritten(); }
  const std::string& AutoModeFault() const { return m_rules.LastFault(); }
  // The device that initialisation selects, when the list has it (else
  // the first); set before Create.
  void SetInitialDevice(int index) { m_rules.SetInitialDevice(index); }

  // The rules the window shows, also the operations' feedback sink.
  CDialogRules& Rules() { return m_rules; }
  // A message as the window shows it: a box, on the UI thread.
  Reply ShowMessage(const Message& message) { return m_rules.ShowMessage(message); }

  // The dialog's state, for tests. UI thread.
  const DeviceRecord* CurrentDevice() const { return m_rules.CurrentRecord(); }
  IBaseFilter* CaptureFilter() const { return m_rules.CaptureFilter(); }
  int ChipClass() { return m_rules.ChipClass(); }
  int EepromKind() { return m_rules.Kind() == ::EepromKind::ChannelDecoder ? 1 : 0; }
  int EepromSize() { return m_rules.EepromSize(); }
  bool IsI2CSelected() { return m_rules.IsI2CSelected(); }
  bool IsOverridePciEnabled() { return m_rules.MayOverridePci(); }
  IdState Ids() { return m_rules.Ids(); }
  void EnableControls(BOOL enable) { m_rules.EnableControls(enable != FALSE); }
  void JoinWorker() { m_rules.JoinWorker(); }
  bool IsWorkerRunning() const { return m_rules.IsWorkerRunning(); }
  Outcome LastOutcome() const { return m_rules.LastOutcome(); }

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

  void OnBnClickedWriteEeprom();
  void OnBnClickedSaveToFile();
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
  static DialogServices RulesServices(CWinApp& app);
  // The check boxes and the typed IDs, for the rules before a command.
  void HandOverTyped();
  // Runs the file dialog; false when no file was chosen.
  bool ChooseImageFile(BOOL openFileDialog, std::string* path);
  void StartTransfer(BOOL openFileDialog, TransferKind kind);
  bool MayEnd() const;
  void AskToStop();

  // What the rules tell every front end.
  void OnStatus(const std::string& text) override;
  void OnProgressRange(int lower, int upper) override;
  void OnProgress(int position) override;
  Reply OnMessage(const Message& message) override;
  // What they tell a window.
  void OnEnabled(DialogPart part, bool enabled) override;
  void OnVisible(DialogPart part, bool shown) override;
  void OnChecked(DialogPart part, bool checked) override;
  void OnText(DialogPart part, const std::string& text) override;
  void OnListed(const std::vector<std::string>& names) override;
  void OnSelected(DialogPart part, int index) override;
  void OnProgressCleared() override;
  void OnFinished() override;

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
  CDialogRules m_rules;
};
