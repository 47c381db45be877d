/*
 * Lists subscription maps in a window that fills up as their answers arrive. The collecting
 * callbacks run on other threads and touch only the shared Inbox: they queue their lines and post
 * kMsgLines. OnLines then takes the queue on the window's thread, merges it into blocks_ and
 * redraws the list. The window handle in the Inbox doubles as the switch that tells callbacks
 * whether anyone is still listening.
 */
#include "ui/frame/SubscriptionsDlg.h"

#include <algorithm>
#include <mutex>

#include "Business/quotes/SubscriptionDump.h"
#include "platform/gui/WinControls.h"

// Lines handed over from the maps' threads; the window is cleared when the dialog goes, so
// late answers are dropped.
struct SubscriptionsDlg::Inbox {
  // Guards both the handle and the queue.
  std::mutex mutex;
  HWND hwnd = nullptr;
  std::vector<std::vector<std::string>> pending;
};

BEGIN_MESSAGE_MAP(SubscriptionsDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(SubscriptionsDlg::kMsgLines, &SubscriptionsDlg::OnLines)
END_MESSAGE_MAP()

const DialogTemplate& SubscriptionsDlg::Template() {
  // Built and registered once, on the first call; the constructor passes its address on, so it has
  // to outlive every dialog.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
    t.title = "Subscriptions";
    t.cx = 300;
    t.cy = 240;
    t.items = {
        {"LISTBOX", "", kList, WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 0, 0, 300, 222},
        {"BUTTON", "Close", IDCANCEL, WS_TABSTOP | BS_DEFPUSHBUTTON, 250, 225, 46, 13},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

SubscriptionsDlg::SubscriptionsDlg(std::vector<std::shared_ptr<SubscriptionMap>> maps, CWnd* parent)
    : CDialog(&Template(), parent), maps_(std::move(maps)), inbox_(std::make_shared<Inbox>()) {
  SetControlObject(kList, &list_);
}

// Also covers a dialog that goes without OnDestroy. Callbacks still running keep the Inbox alive
// through their own shared pointer.
SubscriptionsDlg::~SubscriptionsDlg() {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  inbox_->hwnd = nullptr;
}

BOOL SubscriptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    // Set before collecting starts, since an answer that finds no handle is dropped.
    inbox_->hwnd = GetSafeHwnd();
  }
  // Captures the Inbox and not the dialog, which may be gone when the answer comes.
  CollectSubscriptionLines(maps_, [inbox = inbox_](std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(inbox->mutex);
    // The lock is held through the post, so the handle cannot be cleared between this test and its
    // use.
    if (!inbox->hwnd) return;
    inbox->pending.push_back(std::move(lines));
    ::PostMessage(inbox->hwnd, kMsgLines, 0, 0);
  });
  return TRUE;
}

LRESULT SubscriptionsDlg::OnLines(WPARAM, LPARAM) {
  std::vector<std::vector<std::string>> arrived;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    arrived.swap(inbox_->pending);
  }
  // One message may take several queued answers; the messages posted for the others then find
  // nothing and skip the rebuild.
  if (arrived.empty()) return 0;
  // An empty answer has no first line to serve as key. An answer with a known first line replaces
  // that block.
  for (auto& lines : arrived)
    if (!lines.empty()) blocks_[lines.front()] = std::move(lines);
  // Rebuilt in full because a new block may sort between those already shown.
  list_.ResetContent();
  for (const auto& [head, lines] : blocks_)
    for (const std::string& line : lines) list_.AddString(line);
  return 0;
}

void SubscriptionsDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CWnd* close = GetDlgItem(IDCANCEL);
  // A size message can arrive before the controls exist.
  if (!list_.GetSafeHwnd() || !close) return;
  CRect button;
  close->GetWindowRect(&button);
  const int h = button.Height();
  // With a client area of 400 by 300 and a button of 70 by 20, the list is 274 high and the button
  // sits at 324, 277, with 3 above and below it.
  list_.MoveWindow(0, 0, cx, std::max(0, cy - h - 6));
  close->MoveWindow(std::max(0, cx - button.Width() - 6), std::max(0, cy - h - 3), button.Width(), h);
}

void SubscriptionsDlg::OnDestroy() {
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->hwnd = nullptr;
    // Lines still queued have no window left to show them.
    inbox_->pending.clear();
  }
  CDialog::OnDestroy();
}

std::vector<std::string> SubscriptionsDlg::Lines() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_.GetCount(); ++i) {
    std::string t;
    list_.GetText(i, t);
    out.push_back(t);
  }
  return out;
}
