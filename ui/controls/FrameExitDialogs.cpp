/*
 * Runs the forms shown while the program exits: a question with save choices, a timed notice and a
 * wait form. Each is built on the stack and blocks its caller in DoModal. Two file-level pointers,
 * set just before DoModal and cleared just after, let other code end an open question or wait
 * form. The save choices travel as bits: in through the constructor, onto the check boxes, and out
 * through Flags after a Yes.
 */
#include "ui/controls/FrameExitDialogs.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"

using plat::BS_OWNERDRAW;
using plat::CWnd;
using plat::IDCANCEL;
using plat::IDOK;

using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace nbui::controls {

namespace {
constexpr COLORREF kExitText = 0x1000018;
constexpr int32_t kCentredLine = 0x01 | 0x20;  // DT_CENTER | DT_SINGLELINE

std::shared_ptr<FormLayout> ExitForm(const std::string& text) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(251, 96), true, false, false);
  layout->Add(std::make_shared<DETextInRect>(text, DpiRect::ToPixels(22, 8, 228, 29),
                                             QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)),
                                             ResolveColor(kExitText), kCentredLine));
  return layout;
}

// The wait form: a modeless window of the form's face, no buttons.
class ExitWaitForm : public OKDialog {
 public:
  ExitWaitForm(CWnd* owner) : OKDialog(ExitForm("Logging out, please wait"), owner) {}
  BOOL OnInitDialog() override {
    OKDialog::OnInitDialog();
    // The base form brings an OK button; it is hidden because this form has nothing to confirm.
    if (ClickText* ok = OkButton()) ok->SetVisible(false);
    return TRUE;
  }
  // The inherited handlers would end the form on Enter or Escape; empty ones leave that to
  // ExitWaitDlg::Close.
  void OnOK() override {}
  void OnCancel() override {}
};

// Refers to the form on Show's stack while it runs and is null otherwise, so it doubles as the
// guard against a second Show.
ExitWaitForm* g_waitForm = nullptr;
}  // namespace

AdminExitDlg::AdminExitDlg(const std::string& reason, int seconds, CWnd* owner)
    : OKDialog(ExitForm(reason), owner), remaining_(seconds) {
  // Made in the body because CountdownText reads remaining_, which must be set first.
  countdown_ = std::make_shared<DETextInRect>(CountdownText(), DpiRect::ToPixels(22, 34, 228, 52),
                                              QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(10), false)),
                                              ResolveColor(kExitText), kCentredLine);
  Layout()->Add(countdown_);
}

std::string AdminExitDlg::CountdownText() const { return "Exiting in " + std::to_string(remaining_) + " seconds"; }

BOOL AdminExitDlg::OnInitDialog() {
  OKDialog::OnInitDialog();
  if (ClickText* ok = OkButton()) ok->Label() = "Exit Now";
  SetTimer(kCountdownTimer, 1000);
  return TRUE;
}

void AdminExitDlg::Tick() {
  // Starting from 15, the fifteenth tick reaches 0 and ends the form. A start of 0 or less is not
  // counted down further.
  if (remaining_ > 0) --remaining_;
  countdown_->text = CountdownText();
  if (GetSafeHwnd()) Invalidate(FALSE);
  // Without a window the count still runs, but there is nothing to repaint or end.
  if (remaining_ == 0 && GetSafeHwnd()) {
    KillTimer(kCountdownTimer);
    EndDialog(IDOK);
  }
}

LRESULT AdminExitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kCountdownTimer) {
    Tick();
    return 0;
  }
  return OKDialog::WindowProc(message, wParam, lParam);
}

namespace {
struct ExitChoice {
  const char* text;
  uint16_t bits;
};
// The index ties each row to its check box in choices, so text and bits must stay on the same row.
constexpr ExitChoice kExitChoices[3] = {{" Save All Changes", ExitSaveDlg::kSaveAllBits},
                                        {" Save Trading Settings", ExitSaveDlg::kSaveTradingBit},
                                        {" Save Services", ExitSaveDlg::kSaveServicesBit}};
}  // namespace

ExitSaveDlg::ExitSaveDlg(uint16_t flags, CWnd* owner)
    : YesNoDialog(
          [] {
            // The layout is built inside the initialiser because the base class wants it finished.
            auto layout = MakeFormBackground(DpiSize::ToPixels(300, 150), true, false, false);
            layout->Add(std::make_shared<DETextInRect>(
                "Are you sure you want to exit?", DpiRect::ToPixels(10, 12, 290, 30),
                QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)), ResolveColor(kExitText),
                kCentredLine));
            return layout;
          }(),
          owner, "Yes", "No", nullptr, std::string(), 0, 0, 0),
      startFlags_(flags) {}

ExitSaveDlg::~ExitSaveDlg() {
  // Windows go while the check box objects and this class still exist: members are destroyed after
  // this body, and the base after them.
  for (auto& c : choices)
    if (c && c->GetSafeHwnd()) c->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL ExitSaveDlg::OnInitDialog() {
  YesNoDialog::OnInitDialog();
  for (size_t i = 0; i < choices.size(); ++i) {
    auto box = std::make_unique<QVCheckBox>(ResolveColor(kExitText), ResolveColor(0x1000041), 0, true);
    // Rows start at 38, 58 and 78 and are 18 high, which leaves a gap of 2 between them.
    const double top = 38 + 20 * static_cast<double>(i);
    box->Create(kExitChoices[i].text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, DpiRect::ToPixels(70, top, 280, top + 18),
                this, static_cast<UINT>(2101 + i));
    // Ticked needs all of the row's bits clear. Starting flags of 4 leave the first box unticked,
    // and if nothing is changed Flags returns 12, as the row sets both its bits.
    box->checked = (startFlags_ & kExitChoices[i].bits) == 0;
    box->noFocusFrame = true;
    box->SetFont(GetStyleFont(DpiPoints::ToPixelsCached(10), false), FALSE);
    choices[i] = std::move(box);
  }
  return TRUE;
}

uint16_t ExitSaveDlg::Flags() const {
  // Starting from the given flags lets bits that belong to no choice pass through: 1 with just the
  // Services box unticked gives 33.
  uint16_t flags = startFlags_;
  for (size_t i = 0; i < choices.size(); ++i) {
    // Before OnInitDialog there are no boxes, and the starting bits then stand.
    if (!choices[i]) continue;
    if (choices[i]->checked)
      flags = static_cast<uint16_t>(flags & ~kExitChoices[i].bits);
    else
      flags = static_cast<uint16_t>(flags | kExitChoices[i].bits);
  }
  return flags;
}

namespace {
ExitSaveDlg* g_openExitQuestion = nullptr;
}  // namespace

void ExitSaveDlg::CancelOpen() {
  // DoModal in RunExitDialog then returns IDCANCEL, which leaves the caller's flags untouched.
  if (g_openExitQuestion && g_openExitQuestion->GetSafeHwnd()) g_openExitQuestion->EndDialog(IDCANCEL);
}

bool RunExitDialog(uint16_t& flags, CWnd* owner) {
  ExitSaveDlg dialog(flags, owner);
  g_openExitQuestion = &dialog;
  const INT_PTR answer = dialog.DoModal();
  g_openExitQuestion = nullptr;
  if (answer != IDOK) return false;
  // The boxes' checked state is read after the dialog has ended, while the dialog object still
  // holds them.
  flags = dialog.Flags();
  return true;
}

void ShowAdminExitNotice(const std::string& reason, CWnd* owner) {
  AdminExitDlg dialog(reason, 15, owner);
  dialog.DoModal();
}

void ExitWaitDlg::Show(CWnd* owner) {
  if (g_waitForm) return;
  ExitWaitForm form(owner);
  g_waitForm = &form;
  form.DoModal();
  g_waitForm = nullptr;
}

void ExitWaitDlg::Close() {
  // Ending the form makes the blocked Show return, and Show itself clears the pointer.
  if (g_waitForm && g_waitForm->GetSafeHwnd()) g_waitForm->EndDialog(IDOK);
}

bool ExitWaitDlg::Shown() { return g_waitForm != nullptr; }

}  // namespace nbui::controls
