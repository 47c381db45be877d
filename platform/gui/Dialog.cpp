/*
 * Builds dialogs from registered templates, runs them and message boxes modally, and routes their
 * keys. DoModal resolves a template, CreateFromTemplate turns it into a window with controls, and
 * RunModalLoop then waits until EndDialog sets the ended flag and calls WakeModalLoops. Nested
 * modal state lives in function-local lists, which ModalLoopRunning consults and EndModalDialogs
 * walks from the innermost out. ModalOwnerGuard keeps the owner and the windows it owns disabled
 * meanwhile. After a modal run, ModalLoopEnded lets deferred work go once no other run is left.
 */
#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <utility>

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/TreeCtrl.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Shell.h"

namespace plat {

namespace {
// Allocated once and not freed, so templates can be registered and found during static
// construction and destruction in any order.
std::map<UINT, DialogTemplate>& Templates() {
  static auto* t = new std::map<UINT, DialogTemplate>();
  return *t;
}
// The Qt loops started by RunModalLoop, the innermost last. Loops of native dialogs and message
// boxes are not in here.
std::vector<QEventLoop*>& Loops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}
// The exit code that makes a loop test its condition again. It must differ from 0, which
// QEventLoop::quit gives, or a quitting application would look like a wake-up.
constexpr int kWakeCode = 0x4E42;
// The dialogs running modally, the innermost last.
std::vector<CDialog*>& ModalDialogs() {
  static std::vector<CDialog*> dialogs;
  return dialogs;
}
std::vector<std::function<void()>>& AtModalEnd() {
  static std::vector<std::function<void()>> runs;
  return runs;
}
// A modal loop of any kind has ended: when it was the last, what waited for that runs.
void ModalLoopEnded() {
  if (AtModalEnd().empty() || plat::ModalLoopRunning()) return;
  // The list is emptied before anything runs, so a function that opens another modal loop or
  // defers more work does not touch the vector being walked.
  for (std::function<void()>& run : std::exchange(AtModalEnd(), {})) run();
}
MessageBoxHandler& BoxHandler() {
  static MessageBoxHandler h;
  return h;
}
}  // namespace

// Registering an id again replaces the template in place, also for those holding a pointer from
// FindDialogTemplate.
void RegisterDialogTemplate(UINT id, DialogTemplate tmpl) { Templates()[id] = std::move(tmpl); }

// Answers a pointer into the map, null for an unknown id. It stays valid while other ids are
// registered, since std::map does not move its entries.
const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

// Runs until done() is true and answers false when the application quits first. Under Qt the
// condition is tested only at the start and after a wake-up, so whoever makes it true must also
// call WakeModalLoops; without Qt it is tested after each message.
bool RunModalLoop(const std::function<bool()>& done) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QEventLoop loop;
    // The list holds the address of a local, so the entry has to be gone before this call returns.
    Loops().push_back(&loop);
    bool quitting = false;
    while (!done()) {
      // Any other answer than our wake-up means the application is quitting.
      if (loop.exec(QEventLoop::AllEvents) != kWakeCode) {
        quitting = true;
        break;
      }
    }
    Loops().erase(std::find(Loops().begin(), Loops().end(), &loop));
    ModalLoopEnded();
    return !quitting;
  }
  // Without Qt: the thread's own message queue.
  while (!done()) {
    MSG m;
    // The quit message taken here is posted again with its exit code, so that an enclosing loop
    // sees it too.
    if (!::GetMessage(&m)) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    if (!PreTranslateInput(m)) ::DispatchMessage(&m);
  }
  return true;
}

// Disables the owner's top-level window and the visible top-level windows that belong to it
// through their chain of owners. The modal window itself is passed so that it is left out; null
// when it is not a CWnd.
ModalOwnerGuard::ModalOwnerGuard(CWnd* owner, const CWnd* modal) {
  if (!owner || !owner->m_hWnd) return;
  owner = owner->GetTopLevelParent();
  auto disable = [&](CWnd* w) {
    // A window that is already disabled is not recorded, so Release does not enable it. That makes
    // guards nest: an inner one leaves alone what the outer one disabled.
    if (!w || w == modal || !w->IsWindowEnabled()) return;
    // Handles are kept rather than pointers, because a window may be destroyed during the modal
    // run; Release looks each one up again.
    disabled_.push_back(w->m_hWnd);
    w->EnableWindow(FALSE);
  };
  disable(owner);
  for (HWND h : TopLevelWindowsInZOrder()) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || w == owner || !w->IsWindowVisible()) continue;
    // The whole chain is climbed, so a window owned by a dialog that the owner owns is found too.
    // Each link is raised to its top-level parent, as the recorded owner may be a child window.
    for (CWnd* o = w->GetOwner(); o; o = o->GetOwner()) {
      if (o->GetTopLevelParent() == owner) {
        disable(w);
        break;
      }
    }
  }
}

void ModalOwnerGuard::Release() {
  // The owner last, so that it is enabled when its owned windows hear of theirs.
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
    if (CWnd* w = CWnd::FromHandle(*it)) w->EnableWindow(TRUE);
  // With the list empty, a second Release does nothing.
  disabled_.clear();
}

namespace {
// The layer's own Qt dialogs running modally, the innermost last.
std::vector<QPointer<QDialog>>& NativeDialogs() {
  // A QPointer turns null when its dialog is destroyed, so readers test the entry before using it.
  static std::vector<QPointer<QDialog>> dialogs;
  return dialogs;
}
}  // namespace

// Runs a toolkit dialog modally over a window of this layer and answers its QDialog result. The
// dialog stays the caller's: it is hidden on return, not deleted.
int RunNativeDialog(QDialog& dialog, CWnd* owner) {
  CWnd* top = owner && owner->m_hWnd ? owner->GetTopLevelParent() : nullptr;
  dialog.setParent(nullptr, dialog.windowFlags() | Qt::Dialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (QWidget* ownerWidget = top ? QtWindowBackend::WidgetOf(*top) : nullptr) {
    // Forces the native window to exist; windowHandle() is null before that and the tie to the
    // owner could not be set.
    dialog.winId();
    if (QWindow* self = dialog.windowHandle()) self->setTransientParent(ownerWidget->windowHandle());
  }
  ModalOwnerGuard disabled(top, nullptr);
  auto& running = NativeDialogs();
  running.emplace_back(&dialog);
  // Our own loop rather than exec: a dialog that is ended while it is still being shown (the
  // print dialog reads the printers then, and events run) stays ended.
  bool finished = false;
  // The answer when the loop ends without the finished signal, as when the application quits.
  int result = QDialog::Rejected;
  QEventLoop loop;
  const QMetaObject::Connection done = QObject::connect(&dialog, &QDialog::finished, &loop, [&](int r) {
    finished = true;
    result = r;
    loop.quit();
  });
  dialog.show();
  // If the dialog finished inside show(), quit() reached a loop that was not running yet and had
  // no effect; entering exec now would wait for a signal that has already come.
  if (!finished) loop.exec(QEventLoop::DialogExec);
  // Cut before hide(), so nothing that happens from here on can change the result.
  QObject::disconnect(done);
  dialog.hide();
  // The entry must go before ModalLoopEnded, which would otherwise count this dialog as still
  // running.
  running.erase(std::remove(running.begin(), running.end(), QPointer<QDialog>(&dialog)), running.end());
  ModalLoopEnded();
  return result;
}

// Asks all modal dialogs to end, in three rounds. It does not wait for them: the loops return only
// when control gets back to them after this call.
void EndModalDialogs() {
  // The layer's own dialogs hold no CDialog above them: they go first, innermost first.
  for (std::vector<QPointer<QDialog>> natives = NativeDialogs(); !natives.empty(); natives.pop_back())
    if (QDialog* d = natives.back()) d->reject();
  // A copy, since the cancel handlers called below may change the list.
  const std::vector<CDialog*> running = ModalDialogs();
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    const auto& now = ModalDialogs();
    // The pointer is looked up in the current list before it is used, as an earlier round may have
    // removed that dialog.
    if (std::find(now.begin(), now.end(), *it) == now.end()) continue;
    CDialog* d = *it;
    // Cancelling goes through WM_COMMAND first, so the dialog's own OnCancel runs. A dialog that
    // does not end on it is ended by the next line.
    if (!d->ModalEnded() && d->GetSafeHwnd()) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!d->ModalEnded()) d->EndDialog(IDCANCEL);
  }
  // The toolkit's own boxes and dialogs (a three-button question, the file, colour, font
  // and print dialogs) run loops of their own: rejected too. The window layer's windows are
  // not dialogs of the toolkit.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
}

bool ModalLoopRunning() {
  // Dialogs are asked for separately because without Qt their loop is not in Loops().
  if (!Loops().empty() || !ModalDialogs().empty()) return true;
  for (const QPointer<QDialog>& d : NativeDialogs())
    if (d) return true;
  // Catches the toolkit's own modal boxes, such as the one MessageBox runs, which are in none of
  // the lists.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}

// Runs the function at once when nothing is modal; otherwise it waits, and the waiting ones run in
// the order they were handed in.
void WhenModalLoopsEnd(std::function<void()> run) {
  if (!ModalLoopRunning()) {
    run();
    return;
  }
  AtModalEnd().push_back(std::move(run));
}

// Wakes every listed loop, since the caller need not know whose condition changed. When an inner
// dialog ends, the outer loop wakes as well, finds its own done() still false and waits again.
void WakeModalLoops() {
  for (QEventLoop* l : Loops()) l->exit(kWakeCode);
  // Without Qt the loop waits in GetMessage: a null message wakes it.
  if (!QCoreApplication::instance()) ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

// An empty handler brings the Qt box back.
void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

// Moves the rectangle into one monitor's work area without changing its size. With no monitors
// known it comes back unchanged.
RECT KeepInsideScreens(const RECT& r, const std::vector<MonitorRecord>& monitors) {
  if (monitors.empty()) return r;
  // The work area under the rectangle's centre, else the one nearest to it.
  const POINT centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
  const MonitorRecord* best = nullptr;
  long long bestDistance = 0;
  for (const MonitorRecord& m : monitors) {
    const RECT& w = m.work;
    // Distance from the centre to the work area, 0 inside it. The right edge is exclusive, hence
    // the + 1: with w.right at 1920, a centre at 1919 gives 0 and one at 1920 gives 1.
    const long long dx = centre.x < w.left ? w.left - centre.x : centre.x >= w.right ? centre.x - w.right + 1 : 0;
    const long long dy = centre.y < w.top ? w.top - centre.y : centre.y >= w.bottom ? centre.y - w.bottom + 1 : 0;
    const long long distance = dx * dx + dy * dy;
    // The strict comparison lets the earlier monitor in the list win a tie.
    if (!best || distance < bestDistance) {
      best = &m;
      bestDistance = distance;
    }
  }
  const RECT& w = best->work;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  // Pulls the far edges in first; the near edges are then enforced and win. In a work area from 0
  // to 1920, a 400 wide dialog at 1800 moves to 1520. One 2000 wide at 100 first gets -80 and then
  // 0.
  LONG x = std::min<LONG>(r.left, w.right - width), y = std::min<LONG>(r.top, w.bottom - height);
  x = std::max<LONG>(x, w.left);  // wider than the screen: its left edge shows
  y = std::max<LONG>(y, w.top);   // taller: its top (the caption) shows
  return RECT{x, y, x + width, y + height};
}

// --- CDialog

int DialogFontHeight(std::wstring_view face, int em, int measured) {
  // The sans serif dialog face is drawn in sizes of its own: the lines of a template laid
  // out in it are as high as those sizes, not as the face standing in for it.
  static const std::pair<int, int> kSizes[] = {{11, 13}, {13, 16}, {16, 20}, {19, 24}, {24, 29}, {32, 37}};
  std::wstring name;
  for (wchar_t c : face) name += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  if (name != L"ms shell dlg" && name != L"ms shell dlg 2" && name != L"ms sans serif" && name != L"microsoft sans serif")
    return measured;
  // Only an exact size is replaced: 13 gives 16 whatever was measured, while 12 is not listed and
  // keeps the measured height.
  for (const auto& [size, height] : kSizes)
    if (size == em) return height;
  return measured;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parentWnd_(parent) {}
// Only the pointer is kept, so the template must live until DoModal has copied it. It takes
// precedence over an id.
CDialog::CDialog(const DialogTemplate* tmpl, CWnd* parent) : template_(tmpl), parentWnd_(parent) {}

// The window goes while the font and the owned controls still exist. Overrides in derived classes
// no longer run at this point, so a class that needs them must destroy its window earlier.
CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

// Binds a caller's object to the template item with this id. It must be called before the dialog
// is created, and the object is not owned by the dialog.
void CDialog::SetControlObject(int id, CWnd* object) { assigned_.emplace_back(id, object); }

// Hook for items without an assigned object; null asks for a standard control chosen by class
// name. An object returned here stays the override's to free.
CWnd* CDialog::CreateControlObject(const DialogItemTemplate&) { return nullptr; }

// Turns dialog units into pixels: horizontally quarters and vertically eighths of the base units,
// rounded to nearest. With base units of 6 by 13, x = 50 becomes 75 and y = 14 becomes 23.
// CreateFromTemplate has to set the base units first.
void CDialog::MapDialogRect(RECT* r) const {
  r->left = MulDiv(r->left, baseUnits_.cx, 4);
  r->right = MulDiv(r->right, baseUnits_.cx, 4);
  r->top = MulDiv(r->top, baseUnits_.cy, 8);
  r->bottom = MulDiv(r->bottom, baseUnits_.cy, 8);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  const DialogTemplate* t = plat::FindDialogTemplate(templateId);
  if (!t) return FALSE;
  return CreateFromTemplate(*t, parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* tmpl, CWnd* parent) {
  return tmpl ? CreateFromTemplate(*tmpl, parent) : FALSE;
}

// Creates the hidden window, its controls in template order, then sends WM_INITDIALOG and only
// after that shows the dialog. FALSE when a window already exists, cannot be created or was
// destroyed by the init handler.
BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* parent) {
  if (m_hWnd) return FALSE;
  // Base units of the template's font at the screen's DPI.
  font_.DeleteObject();
  // A negative height asks for the character height without internal leading: 8 points at 96 DPI
  // give -11.
  font_.CreateFont(-MulDiv(t.pointSize, CDC::ScreenLogPixels(), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                   DEFAULT_CHARSET, 0, 0, 0, 0, t.fontFace);
  {
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font_);
    baseUnits_ = measure.GetDialogBaseUnits();
  }
  // The width unit stays as measured; only the height may be replaced. For the listed faces 8
  // points at 96 DPI are 11 pixels, which gives 13.
  baseUnits_.cy = plat::DialogFontHeight(t.fontFace, MulDiv(t.pointSize, CDC::ScreenLogPixels(), 72), baseUnits_.cy);
  CRect size(0, 0, t.cx, t.cy);
  MapDialogRect(&size);
  CRect rect(t.x, t.y, t.x, t.y);
  MapDialogRect(&rect);
  CWnd* owner = parent ? parent->GetTopLevelParent() : nullptr;
  if (!owner && parent) owner = parent;
  if (t.style & WS_CHILD) {
    rect = CRect(rect.left, rect.top, rect.left + size.Width(), rect.top + size.Height());
  } else if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
    // A template placed at 0,0 is centred even without DS_CENTER.
    CRect around;
    if (owner) {
      owner->GetWindowRect(&around);
    } else {
      const auto monitors = plat::Screens::Monitors();
      around = monitors.empty() ? CRect(0, 0, 1024, 768) : CRect(monitors.front().work);
    }
    const int x = around.left + (around.Width() - size.Width()) / 2;
    const int y = around.top + (around.Height() - size.Height()) / 2;
    rect = CRect(x, y, x + size.Width(), y + size.Height());
  } else {
    // The template's position counts from the owner's client area, or from the screen's origin
    // when there is no owner.
    CPoint origin(0, 0);
    if (owner) owner->ClientToScreen(&origin);
    rect = CRect(origin.x + rect.left, origin.y + rect.top, origin.x + rect.left + size.Width(),
                 origin.y + rect.top + size.Height());
  }
  // A top-level dialog opens inside a screen, however small or far off its owner is.
  if (!(t.style & WS_CHILD)) rect = plat::KeepInsideScreens(rect, plat::Screens::Monitors());
  // Remembered here and withheld from CreateEx, so that the dialog does not appear before its
  // controls exist and the init handler has run.
  const bool visible = (t.style & WS_VISIBLE) != 0;
  if (!CWnd::CreateEx(t.exStyle, "#32770", t.title.c_str(), t.style & ~WS_VISIBLE, rect,
                      (t.style & WS_CHILD) ? parent : owner, 0))
    return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font_)), FALSE);

  tabOrder_.clear();
  defId_ = IDOK;
  for (const DialogItemTemplate& item : t.items) {
    CWnd* ctl = nullptr;
    // There is no break, so the object assigned last wins when an id was assigned twice.
    for (auto& [id, object] : assigned_)
      if (id == item.id) ctl = object;
    if (!ctl) ctl = CreateControlObject(item);
    if (!ctl) {
      std::unique_ptr<CWnd> made;
      // Class names are compared without regard to case. An unknown class still gets a plain
      // control window, so its id and place remain usable.
      const QString cls = QString::fromStdString(item.className).toUpper();
      if (cls == QLatin1String("BUTTON")) made = std::make_unique<CButton>();
      else if (cls == QLatin1String("EDIT")) made = std::make_unique<CEdit>();
      else if (cls == QLatin1String("LISTBOX")) made = std::make_unique<CListBox>();
      else if (cls == QLatin1String("STATIC")) made = std::make_unique<CStatic>();
      else if (cls == QLatin1String("COMBOBOX")) made = std::make_unique<CComboBox>();
      else if (cls == QLatin1String("SYSLISTVIEW32")) made = std::make_unique<CListCtrl>();
      else if (cls == QLatin1String("SYSHEADER32")) made = std::make_unique<CHeaderCtrl>();
      else if (cls == QLatin1String("SYSTREEVIEW32")) made = std::make_unique<CTreeCtrl>();
      else if (cls == QLatin1String("MSCTLS_UPDOWN32")) made = std::make_unique<CSpinButtonCtrl>();
      else if (cls == QLatin1String("SCROLLBAR")) made = std::make_unique<CScrollBar>();
      else if (cls == QLatin1String("SYSDATETIMEPICK32")) made = std::make_unique<CDateTimeCtrl>();
      else made = std::make_unique<CControlWnd>();
      ctl = made.get();
      ownedControls_.push_back(std::move(made));
    }
    CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
    MapDialogRect(&r);
    // A control that cannot be created is left out of the tab order, and the dialog carries on
    // without it.
    if (!ctl->CreateEx(item.exStyle, item.className.c_str(), item.text.c_str(),
                       item.style | WS_CHILD, r, this, static_cast<UINT>(item.id)))
      continue;
    ctl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font_)), FALSE);
    // The class is checked too, because the same style bits mean other things for other controls.
    // With several default buttons the last one counts; with none IDOK remains.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && QString::fromStdString(item.className).toUpper() == QLatin1String("BUTTON"))
      defId_ = static_cast<UINT>(item.id);
    tabOrder_.push_back(ctl);
    if (item.style & WS_VISIBLE) ctl->ShowWindow(SW_SHOWNA);
  }

  // Reset before WM_INITDIALOG, so that an EndDialog called from the handler is kept and not wiped
  // afterwards.
  ended_ = false;
  result_ = -1;
  // A nonzero answer asks for the focus to go to the first tab stop; 0 means the handler has
  // placed it itself.
  const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
  if (!IsWindow(m_hWnd)) return FALSE;
  if (focusDefault && !ended_) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) GotoDlgCtrl(first);
  }
  if (visible && !ended_) ShowWindow(SW_SHOW);
  return TRUE;
}

// Answers the value given to EndDialog, or -1 when there is no template, creation fails or the
// loop ends without EndDialog.
INT_PTR CDialog::DoModal() {
  const DialogTemplate* t = template_ ? template_ : plat::FindDialogTemplate(templateId_);
  if (!t) return -1;
  CWnd* owner = parentWnd_ ? parentWnd_->GetTopLevelParent() : CWnd::GetActiveWindow();
  if (owner == this) owner = nullptr;
  // A copy is changed, since the template may be a registered one shared with other dialogs.
  DialogTemplate shown = *t;
  shown.style &= ~WS_CHILD;
  shown.style |= WS_POPUP;
  // Keeps CreateFromTemplate from showing the dialog; it is shown below, once the owner is
  // disabled.
  shown.style &= ~WS_VISIBLE;
  // Set before creation, so that EndDialog called while initialising takes the modal path.
  modalRunning_ = true;
  if (!CreateFromTemplate(shown, owner)) {
    modalRunning_ = false;
    return ended_ ? result_ : -1;
  }
  {
  // Runs on every way out of the loop, an exception included.
  struct Finish {
    CDialog* self;
    CWnd* owner;
    HWND ownerHandle;
    plat::ModalOwnerGuard guard;
    ~Finish() {
      auto& dialogs = plat::ModalDialogs();
      // Taken out first, so that ModalLoopRunning no longer counts this dialog when ModalLoopEnded
      // asks at the end.
      dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), self), dialogs.end());
      self->modalRunning_ = false;
      // The owner is enabled before this window disappears; otherwise activation could pass to
      // another application's window, as a disabled one cannot take it.
      guard.Release();
      if (self->m_hWnd) {
        self->ShowWindow(SW_HIDE);
        self->DestroyWindow();
      }
      // The owner may have been destroyed meanwhile, so its pointer is used only while the handle
      // recorded at the start is still a window.
      if (ownerHandle && IsWindow(ownerHandle)) owner->SetActiveWindow();
      // Controls made from the template are freed here, after their windows. Their contents must
      // be read before DoModal returns, for instance in OnOK.
      self->ownedControls_.clear();
      plat::ModalLoopEnded();
    }
  } finish{this, owner, owner ? owner->m_hWnd : nullptr, {owner, this}};
  plat::ModalDialogs().push_back(this);
  // A dialog ended by its init handler is never shown, and its result is returned directly.
  if (!ended_) {
    ShowWindow(SW_SHOW);
    SetActiveWindow();
    plat::RunModalLoop([this] { return ended_ || !IsWindow(m_hWnd); });
  }
  }
  return ended_ ? result_ : -1;
}

// Only records the result and the end. A modal dialog keeps its window until DoModal unwinds, so
// the caller's handler can finish normally; a modeless one is hidden but not destroyed.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (modalRunning_) {
    plat::WakeModalLoops();
  } else if (m_hWnd) {
    ShowWindow(SW_HIDE);
  }
}

// TRUE lets CreateFromTemplate set the initial focus; an override that sets it itself returns
// FALSE.
BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // When the base class takes the command, OnOK and OnCancel are not reached.
  if (CControlWnd::OnCommand(wParam, lParam)) return TRUE;
  // A click (0) or an accelerator (1): settings pages send IDOK and IDCANCEL with code 1.
  const UINT code = HIWORD(wParam);
  if (code != BN_CLICKED && code != 1) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_CLOSE:
      // Closing a dialog is cancelling it.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case DM_GETDEFID:
      // The id is in the low word and the marker in the high word; DefaultId reads the low word
      // only.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(defId_), 0x534B));  // DC_HASDEFID
    case DM_SETDEFID:
      defId_ = static_cast<UINT>(wParam);
      return TRUE;
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect r;
      GetClientRect(&r);
      dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
      // A dialog asks itself for its background (its own WM_CTLCOLOR handler may colour it).
      HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
      const LRESULT own = SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd));
      // A brush returned by a handler replaces the system one; 0 keeps the button face colour.
      if (own) brush = reinterpret_cast<HBRUSH>(own);
      dc.FillRect(&r, CBrush::FromHandle(brush));
      return 0;
    }
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

bool CDialog::OwnsMessage(const MSG& msg) const {
  if (msg.hwnd == m_hWnd) return true;
  CWnd* w = CWnd::FromHandle(msg.hwnd);
  return w && IsChild(w);
}

// Asked by message instead of reading defId_, so that a handler for DM_GETDEFID has its say.
UINT CDialog::DefaultId() const { return LOWORD(static_cast<uintptr_t>(::SendMessage(GetSafeHwnd(), DM_GETDEFID, 0, 0))); }

// Handles Return, Escape and Tab for the dialog and its children before they are dispatched. TRUE
// means the key is used up; FALSE lets it go on to the focused control.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || !OwnsMessage(*msg)) return CControlWnd::PreTranslateMessage(msg);
  CWnd* focus = CWnd::GetFocus();
  // The focused control says which keys it wants for itself; 0 when the focus is not inside this
  // dialog.
  const UINT code = focus && IsChild(focus) ? static_cast<UINT>(focus->SendMessage(WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))) : 0;
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN: {
      UINT id = DefaultId();
      CWnd* button = nullptr;
      // A focused button is pressed by Return in place of the default one.
      if (focus && IsChild(focus) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
        id = static_cast<UINT>(focus->GetDlgCtrlID());
      } else {
        button = GetDlgItem(static_cast<int>(id));
      }
      // A disabled button swallows the key with a beep. When no control has the default id, the
      // command is still sent, with a null handle.
      if (button && !button->IsWindowEnabled()) {
        MessageBeep(0);
        return TRUE;
      }
      SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
      return TRUE;
    }
    case VK_ESCAPE: {
      // The button is looked up only to pass its handle; a dialog without one is cancelled all the
      // same.
      CWnd* cancel = GetDlgItem(IDCANCEL);
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
      return TRUE;
    }
    case VK_TAB:
      if (code & DLGC_WANTTAB) return FALSE;
      if (GetKeyState(VK_SHIFT) & 0x8000) PrevDlgCtrl();
      else NextDlgCtrl();
      return TRUE;
    default:
      return FALSE;
  }
}

// Searches the tab order in a circle for a visible, enabled tab stop, starting beside ctl. Null or
// an unknown control starts at the first entry, or at the last when going back.
CWnd* CDialog::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
  const int n = static_cast<int>(tabOrder_.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (tabOrder_[static_cast<size_t>(i)] == ctl) at = i;
  for (int k = 1; k <= n; ++k) {
    // With 4 entries and ctl at 1, forward tries 2, 3, 0, 1 and backward 0, 3, 2, 1. The control
    // itself comes last, so a lone tab stop gets itself back.
    int i = previous ? (at < 0 ? n - k : (at - k + n) % n) : (at < 0 ? k - 1 : (at + k) % n);
    CWnd* c = tabOrder_[static_cast<size_t>(i)];
    // Entries whose window is gone are skipped, but the object is still read, so it must outlive
    // its place in the list.
    if (!IsWindow(c->m_hWnd)) continue;
    if ((c->GetStyle() & WS_TABSTOP) && (c->GetStyle() & WS_VISIBLE) && c->IsWindowEnabled()) return c;
  }
  return nullptr;
}

// Appends a control that did not come from the template; null and repeated entries are ignored.
void CDialog::AddTabItem(CWnd* ctl) {
  if (ctl && std::find(tabOrder_.begin(), tabOrder_.end(), ctl) == tabOrder_.end()) tabOrder_.push_back(ctl);
}

void CDialog::GotoDlgCtrl(CWnd* ctl) {
  if (!ctl) return;
  ctl->SetFocus();
  // A control that reports a settable selection gets all its text selected, so typing replaces it.
  if (ctl->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL) ctl->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() {
  CWnd* focus = GetFocus();
  GotoDlgCtrl(GetNextDlgTabItem(focus && IsChild(focus) ? focus : nullptr, FALSE));
}

void CDialog::PrevDlgCtrl() {
  CWnd* focus = GetFocus();
  GotoDlgCtrl(GetNextDlgTabItem(focus && IsChild(focus) ? focus : nullptr, TRUE));
}

void CDialog::SetDlgItemText(int id, const char* text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

// A missing control and an empty one both give an empty string.
std::string CDialog::GetDlgItemText(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? w->GetWindowTextString() : std::string();
}

// --- message boxes

int MessageBox(HWND ownerHandle, const char* text, const char* caption, UINT type) {
  const std::string t = text ? text : "", c = caption ? caption : "";
  // An installed handler answers in place of the box, before any window is disabled or Qt is
  // needed.
  if (plat::BoxHandler()) return plat::BoxHandler()(t, c, type);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
  QMessageBox box;
  box.setText(QString::fromStdString(t));
  box.setWindowTitle(QString::fromStdString(c));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    const char* label;
    int id;
    QMessageBox::ButtonRole role;
  };
  // The order matters: the default button number and the final answer are both looked up by index
  // in this list.
  std::vector<Choice> choices;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
      choices = {{"&Abort", IDABORT, QMessageBox::RejectRole}, {"&Retry", IDRETRY, QMessageBox::AcceptRole},
                 {"&Ignore", IDIGNORE, QMessageBox::AcceptRole}};
      break;
    case MB_YESNOCANCEL:
      choices = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole},
                 {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
      break;
    case MB_YESNO: choices = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL:
      choices = {{"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
      break;
    default: choices = {{"OK", IDOK, QMessageBox::AcceptRole}}; break;
  }
  std::vector<QPushButton*> buttons;
  for (const Choice& ch : choices) buttons.push_back(box.addButton(QString::fromLatin1(ch.label), ch.role));
  // MB_DEFBUTTON2 shifts down to index 1. A number past the end is held at the last button:
  // MB_DEFBUTTON3 on a Yes/No box gives 2, cut to 1.
  const size_t def = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
  box.setDefaultButton(buttons[def]);
  // Esc answers IDCANCEL where there is one (or the only button).
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].id == IDCANCEL || choices.size() == 1) box.setEscapeButton(buttons[i]);
  CWnd* owner = CWnd::FromHandle(ownerHandle);
  plat::ModalOwnerGuard disabled(owner, nullptr);
  box.exec();
  // Released before ModalLoopEnded, so that deferred work finds the owner enabled.
  disabled.Release();
  plat::ModalLoopEnded();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return choices[i].id;
  // Reached when the box ended without one of its buttons, as when EndModalDialogs rejects it:
  // IDOK for a box with OK alone, else IDCANCEL, even if it shows no Cancel.
  return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

// Uses the active window as owner and the application's name as caption; the temporary string
// behind the caption lives until the call returns.
int AfxMessageBox(const char* text, UINT type) {
  CWnd* active = CWnd::GetActiveWindow();
  return MessageBox(active ? active->m_hWnd : nullptr, text, QCoreApplication::applicationName().toStdString().c_str(), type);
}

}  // namespace plat
