// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "app/quillondlg.h"
#include "workflows/dialogseam.h"

// The main dialog behind the seam, on a toolkit whose window never comes
// up: the dialog a front end plays the user of. Every command goes to the
// handler that the control's own notification reaches, and only when the
// control is enabled and shown, as a click would.
class CDialogSession : public IDialogSeam {
 public:
  // The dialog lives on `toolkit`, in place of `services.ui`; it starts on
  // `initialDevice` when the list has it.
  CDialogSession(const std::string& appName, std::unique_ptr<ui::IUiToolkit> toolkit, PlatformServices services,
                 IDialogListener& listener, int initialDevice);
  // Creates the dialog, whose initialisation lists the devices (and says
  // why when there are none); false when it cannot be created.
  bool Open();

  int DeviceCount() override;
  int SelectedDevice() override;
  DeviceView CurrentDevice() override;
  int ChipClass() override { return m_dlg.ChipClass(); }
  EepromKind Kind() override;
  bool MayOverridePci() override { return m_dlg.IsOverridePciEnabled(); }
  bool MayWriteIds() override;
  std::string VendorIdText() override { return m_dlg.VendorIdText(); }
  std::string BoardIdText() override { return m_dlg.BoardIdText(); }

  bool SelectDevice(int index) override;
  bool SetEepromKind(EepromKind kind) override;
  bool SetSize(SizeChoice size, const std::string& customText) override;
  bool SetVerify(bool on) override;
  bool SetOverridePci(bool on) override;
  bool SetIds(const std::string& vendor, const std::string& board) override;
  void SetPath(const std::string& path) override { m_path = path; }

  std::optional<Outcome> Run(DialogOperation operation) override;
  VerifyMismatch LastMismatch() override { return m_dlg.LastVerifyMismatch(); }

 private:
  bool Offered(int id);
  // The control's notification, when it is offered.
  bool Notify(int id, ui::Notification code);
  bool Select(int id, int index);
  bool SetCheck(int id, bool on);
  bool Type(int id, const std::string& text);
  std::optional<Outcome> Ended(bool started);

  static PlatformServices On(PlatformServices services, ui::IUiToolkit* toolkit);

  std::unique_ptr<ui::IUiToolkit> m_toolkit;
  CWinApp m_app;
  CQuillonDlg m_dlg;
  std::string m_path;
};
