#pragma once
// Dialogs from templates written as C++ tables. Positions and sizes are dialog units,
// turned into pixels with the base units of the template's font (x * baseX / 4,
// y * baseY / 8). Controls are made in template order, which is also the tab order; a
// dialog can hand its own window object for an id before creation (SetControlObject or
// CreateControlObject), so the control is of its class from WM_CREATE on. Enter sends the
// default button's id (IDOK unless DM_SETDEFID or a BS_DEFPUSHBUTTON says otherwise), Esc
// IDCANCEL and Tab moves between WS_TABSTOP controls, after the windows' own
// pre-translation. DoModal runs a nested loop in which posted messages and timers keep
// running.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/ControlWnd.h"
class QDialog;

namespace plat {

struct DialogItemTemplate {
  std::string className;  // "BUTTON", "EDIT", "LISTBOX", "COMBOBOX", "STATIC" or any other
  std::string text;
  int id = 0;
  DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD exStyle = 0;
};

struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 100, cy = 50;
  std::string title;
  std::wstring fontFace = L"MS Shell Dlg";
  int pointSize = 8;
  std::vector<DialogItemTemplate> items;
};

// The height of the template font's lines that dialog units are measured by: the Windows
// sans serif dialog face has sizes of its own (16 pixels for 10 points at 96 DPI, where its
// stand-in measures 15); other faces keep the measured height.
int DialogFontHeight(std::wstring_view face, int emPixels, int measured);

// The program's dialog templates by resource id.
void RegisterDialogTemplate(UINT id, DialogTemplate tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

// Runs a nested loop on the user-interface thread until done() answers true, with posted
// messages, timers and painting going on. False when the loop ended because the program
// is quitting. Wake makes a waiting loop look at done() again.
bool RunModalLoop(const std::function<bool()>& done);
void WakeModalLoops();
// Cancels every dialog running modally on this thread, the innermost first: each is sent
// IDCANCEL, and one that stays (its cancel refused) is ended with IDCANCEL all the same; the
// toolkit's own modal boxes and dialogs are rejected. For the program's stop, which no open
// dialog may hold up.
void EndModalDialogs();
// Whether a dialog, a modal loop or a toolkit box runs modally on this thread: a call from
// the message loop then runs nested inside it.
bool ModalLoopRunning();
// Runs `run` once, when the last of those ends (at once when none runs).
void WhenModalLoopsEnd(std::function<void()> run);

// Runs one of the layer's own Qt dialogs (print, font, file) modally for an owner: the
// dialog is a window of its own kept above the owner's top level, never a child of it (which
// disabling the owner for the loop would grey, and whose end would delete the dialog under
// its caller), and the stop ends it as it ends a CDialog. QDialog::exec's result; Rejected
// when the stop or the quit ended it.
int RunNativeDialog(QDialog& dialog, CWnd* owner);

// Disables a modal window's owner and the owner's other visible top levels for the life
// of the guard, and enables again those it disabled (also when the loop unwinds by an
// exception or ends because the program is quitting).
class ModalOwnerGuard {
 public:
  ModalOwnerGuard(CWnd* owner, const CWnd* modal);
  ~ModalOwnerGuard() { Release(); }
  ModalOwnerGuard(const ModalOwnerGuard&) = delete;
  ModalOwnerGuard& operator=(const ModalOwnerGuard&) = delete;
  void Release();

 private:
  std::vector<HWND> disabled_;
};

class CDialog : public CControlWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(const DialogTemplate* tmpl, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // Modeless.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DialogTemplate* tmpl, CWnd* parent = nullptr);
  // Ends a modal dialog with result (or hides a modeless one).
  void EndDialog(int result);
  bool IsModalRunning() const { return modalRunning_; }
  // EndDialog ran (the modal loop ends at its next look).
  bool ModalEnded() const { return ended_; }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  // The object used for the control with this id when the dialog is created (not owned).
  void SetControlObject(int id, CWnd* object);
  // Class hook: the object for a template item; null lets the dialog make a standard one.
  virtual CWnd* CreateControlObject(const DialogItemTemplate& item);

  // Dialog units -> pixels with this dialog's base units.
  void MapDialogRect(RECT* rect) const;
  CSize GetBaseUnits() const { return baseUnits_; }
  CFont* GetDialogFont() { return &font_; }

  CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
  // A control made after the template's joins the Tab order behind them.
  void AddTabItem(CWnd* ctl);
  void NextDlgCtrl();
  void PrevDlgCtrl();
  void GotoDlgCtrl(CWnd* ctl);

  void SetDlgItemText(int id, const char* text);
  std::string GetDlgItemText(int id) const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL CreateFromTemplate(const DialogTemplate& tmpl, CWnd* parent);
  bool OwnsMessage(const MSG& msg) const;
  UINT DefaultId() const;

  UINT templateId_ = 0;
  const DialogTemplate* template_ = nullptr;
  CWnd* parentWnd_ = nullptr;
  CFont font_;
  CSize baseUnits_{4, 8};
  std::vector<std::pair<int, CWnd*>> assigned_;
  std::vector<std::unique_ptr<CWnd>> ownedControls_;
  std::vector<CWnd*> tabOrder_;
  UINT defId_ = IDOK;
  bool modalRunning_ = false;
  bool ended_ = false;
  int result_ = -1;
};

// Message boxes. Answers IDOK, IDCANCEL, IDYES, IDNO ... as Windows does.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
int AfxMessageBox(const char* text, UINT type = MB_OK);

// Answers message boxes instead of showing them (tests, unattended runs); null restores.
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace plat
