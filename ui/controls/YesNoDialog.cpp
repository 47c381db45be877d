#include "ui/controls/YesNoDialog.h"

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WinThread.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/UIStyle.h"

using plat::AfxGetMainWnd;
using plat::CFileDialog;
using plat::CFolderPickerDialog;
using plat::CWnd;
using plat::DialogTemplate;
using plat::EM_LIMITTEXT;
using plat::EM_SCROLLCARET;
using plat::EM_SETSEL;
using plat::ES_AUTOHSCROLL;
using plat::GetClientRect;
using plat::IDOK;
using plat::MB_ICONINFORMATION;
using plat::MSG;
using plat::MessageBeep;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::GetUIStyle;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

constexpr COLORREF kFormText = 0x1000018;
constexpr COLORREF kButtonFace = 0x1000001;
constexpr int kEntryId = 1001;

FormShownHook& ShownHook() {
  static FormShownHook hook;
  return hook;
}

int FormPx(double points) { return DpiPoints::ToPixelsCached(points); }

// The two forms' templates: captionless popups without controls.
void RegisterFormTemplates() {
  static const bool registered = [] {
    DialogTemplate yesNo;
    yesNo.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    yesNo.cx = 186;
    yesNo.cy = 71;
    yesNo.fontFace = L"Microsoft Sans Serif";
    plat::RegisterDialogTemplate(kYesNoDialogTemplate, yesNo);
    DialogTemplate ok = yesNo;
    ok.cy = 90;
    ok.fontFace = L"MS Shell Dlg";
    plat::RegisterDialogTemplate(kOKDialogTemplate, ok);
    return true;
  }();
  (void)registered;
}

}  // namespace

std::shared_ptr<ClickText> MakeFormButton(const std::string& caption, int width, int height, ClickText::Callback click) {
  auto button = std::make_shared<ClickText>(caption, RECT{10, 10, 10 + width, 10 + height},
                                            QVResources::TextFontOf(GetStyleFont(FormPx(14), false)),
                                            ResolveColor(kFormText), std::move(click));
  button->SetButtonStyle(ResolveColor(kFormText), ResolveColor(kButtonFace), true);
  return button;
}

namespace {

void Place(ClickText& button, int left, int top, int width, int height) {
  button.SetRect(RECT{left, top, left + width, top + height}, POINT{-1, -1});
}

void RestoreMainWindow() {
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr) main->ShowWindow(SW_RESTORE);
}

// The shortcut of a caption: its first character upper-cased (the default when empty).
UINT ShortcutKey(const std::string& caption, char fallback) {
  const char c = caption.empty() ? fallback : caption.front();
  return static_cast<UINT>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c));
}

}  // namespace

void SetFormShownHook(FormShownHook hook) { ShownHook() = std::move(hook); }

void NotifyFormShown(QVForm& form) {
  if (ShownHook() && form.GetSafeHwnd() != nullptr) ShownHook()(form);
}

// After the whole initialisation, derived forms' included.
LRESULT YesNoDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = QVForm::WindowProc(message, wParam, lParam);
  if (message == WM_INITDIALOG && ShownHook() && GetSafeHwnd() != nullptr) ShownHook()(*this);
  return result;
}

LRESULT OKDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = QVForm::WindowProc(message, wParam, lParam);
  if (message == WM_INITDIALOG && ShownHook() && GetSafeHwnd() != nullptr) ShownHook()(*this);
  return result;
}

// --- YesNoDialog

YesNoDialog::YesNoDialog(std::shared_ptr<FormLayout> layout, CWnd* parent, std::string yesCaption,
                         std::string noCaption, std::string* textTarget, std::string rejectedChars, int entryLimit,
                         int entryLeft, int entryTop)
    : QVForm((RegisterFormTemplates(), kYesNoDialogTemplate), std::move(layout), parent),
      yesCaption_(std::move(yesCaption)),
      noCaption_(std::move(noCaption)),
      textTarget_(textTarget),
      rejectedChars_(std::move(rejectedChars)),
      entryLimit_(entryLimit),
      entryLeft_(entryLeft),
      entryTop_(entryTop) {}

YesNoDialog::~YesNoDialog() {
  if (entry_ && entry_->GetSafeHwnd() != nullptr) entry_->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (yesButton_) yesButton_->Detach();
  if (noButton_) noButton_->Detach();
}

CWnd* YesNoDialog::Entry() const { return entry_.get(); }

BOOL YesNoDialog::OnInitDialog() {
  QVForm::OnInitDialog();
  int width = FormPx(84);
  const int height = FormPx(20);
  yesButton_ = MakeFormButton(yesCaption_, width, height, [this](ClickText*) {
    if (entryLimit_ != 0) CommitEntry();
    else OnOK();
    return true;
  });
  noButton_ = MakeFormButton(noCaption_, width, height, [this](ClickText*) {
    OnCancel();
    return true;
  });
  yesButton_->AttachTo(&Service());
  noButton_->AttachTo(&Service());
  const auto* font = QVResources::TextFontOf(GetStyleFont(FormPx(14), false));
  const int widest = std::max(GetSharedTextRenderer().GetTextExtent(yesCaption_, font).cx,
                              GetSharedTextRenderer().GetTextExtent(noCaption_, font).cx);
  if (widest > width) width = widest + FormPx(40);
  RECT client{};
  GetClientRect(&client);
  const int top = client.bottom - height - FormPx(10);
  int gap = FormPx(15);
  if (GetUIStyle() >= 3) gap = (client.right - 2 * width) / 3;
  Place(*yesButton_, gap, top, width, height);
  Place(*noButton_, client.right - width - gap, top, width, height);
  (defaultYes ? yesButton_ : noButton_)->SetFocused(true);
  yesCurrent_ = defaultYes;
  if (entryLimit_ != 0) {
    const RECT r{entryLeft_, entryTop_, client.right - FormPx(40), entryTop_ + FormPx(17)};
    entry_ = std::make_unique<QVEditValidateCharArrayNotAllowed>(rejectedChars_);
    entry_->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r, this, kEntryId);
    entry_->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(entryLimit_), 0);
    entry_->SetWindowText(textTarget_ != nullptr ? textTarget_->c_str() : "");
    entry_->SendMessage(EM_SETSEL, 0, -1);
    entry_->SendMessage(EM_SCROLLCARET, 0, 0);
    entry_->SetFont(GetStyleFont(FormPx(12), false), TRUE);
  }
  if (initCallback) initCallback(*this);
  RestoreMainWindow();
  if (entry_) {
    entry_->ShowWindow(SW_SHOW);
    entry_->SetFocus();
  }
  return entry_ ? FALSE : TRUE;
}

void YesNoDialog::CommitEntry() {
  const std::string text = entry_ ? entry_->GetWindowTextString() : std::string();
  if (textTarget_ != nullptr) *textTarget_ = text;
  if (text.empty()) {
    MessageBeep(MB_ICONINFORMATION);
    return;
  }
  OnOK();
}

BOOL YesNoDialog::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return QVForm::PreTranslateMessage(msg);
  const UINT vk = static_cast<UINT>(msg->wParam);
  if (vk == VK_RETURN) {
    if (!yesCurrent_) OnCancel();
    else if (entry_) CommitEntry();
    else OnOK();
    return TRUE;
  }
  if (vk == VK_ESCAPE) {
    OnCancel();
    return TRUE;
  }
  if (ctl::KeyDown(VK_CONTROL) || ctl::KeyDown(VK_MENU)) return QVForm::PreTranslateMessage(msg);
  if (entry_ && vk != VK_DELETE && vk != VK_BACK) return FALSE;
  if (vk == ShortcutKey(yesCaption_, 'y')) {
    OnOK();
    return TRUE;
  }
  if (vk == ShortcutKey(noCaption_, 'n')) {
    OnCancel();
    return TRUE;
  }
  if (vk == VK_TAB || vk == VK_LEFT || vk == VK_RIGHT) {
    yesCurrent_ = !yesCurrent_;
    if (yesButton_ && noButton_) {
      yesButton_->SetFocused(yesCurrent_);
      noButton_->SetFocused(!yesCurrent_);
      yesButton_->Invalidate();
      noButton_->Invalidate();
    }
    return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

// --- OKDialog

OKDialog::OKDialog(std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVForm((RegisterFormTemplates(), kOKDialogTemplate), std::move(layout), parent) {}

OKDialog::~OKDialog() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (okButton_) okButton_->Detach();
}

BOOL OKDialog::OnInitDialog() {
  QVForm::OnInitDialog();
  const int width = FormPx(84), height = FormPx(20);
  okButton_ = MakeFormButton("OK", width, height, [this](ClickText*) {
    OnOK();
    return true;
  });
  okButton_->AttachTo(&Service());
  RECT client{};
  GetClientRect(&client);
  Place(*okButton_, (client.right - client.left - width) / 2, client.bottom - height - FormPx(10), width, height);
  if (initCallback) initCallback(*this);
  RestoreMainWindow();
  return TRUE;
}

BOOL OKDialog::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnOK();
    return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

// --- FileDialog and BrowseForFolder

std::unique_ptr<FileDialog> FileDialog::Create(std::string description, std::string extension,
                                               std::string initialFileName, std::string initialFolder, int flags) {
  auto d = std::make_unique<FileDialog>();
  d->description = std::move(description);
  d->extension = std::move(extension);
  d->initialFileName = std::move(initialFileName);
  d->initialFolder = std::move(initialFolder);
  d->flags = flags;
  return d;
}

bool FileDialog::Show(bool save) {
  const std::string filter =
      description + " (*." + extension + ")|*." + extension + "|All Files (*)|*||";
  // The extension rule below is ours (it also holds for open dialogs): no default here.
  CFileDialog dialog(save ? FALSE : TRUE, nullptr, initialFileName.c_str(), static_cast<DWORD>(flags),
                     filter.c_str(), AfxGetMainWnd());
  dialog.m_ofn.Flags = static_cast<DWORD>(flags);
  dialog.m_ofn.lpstrInitialDir = initialFolder;
  if (dialog.DoModal() != IDOK) return false;
  std::string path = dialog.GetPathName();
  if (path.empty()) return false;
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() <= 1 || name.find('.', 1) == std::string::npos) path += "." + extension;
  chosenPath = std::move(path);
  return true;
}

std::string BrowseForFolder(const std::string& title) {
  CFolderPickerDialog dialog(nullptr, 0, nullptr);
  dialog.m_title = title;
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetPathName();
}

}  // namespace nbui::controls
