/*
 * Announces a newer program version in a two-button dialog with its change lines and a check box
 * against further notices. RunNewVersionNotice splits the release notes, runs the dialog and reads
 * the box afterwards. The texts belong to the background layout, which is built before the dialog;
 * the check box is a real control added in OnInitDialog.
 */
#include "ui/login/NewVersionDialogDialog.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEText.h"

using plat::BS_OWNERDRAW;
using plat::CWnd;

using nbui::draw::DETextInRect;
using nbui::controls::FormLayout;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;

namespace nbui::login {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace {

constexpr COLORREF kNoticeText = 0x1000018;

// Rectangle and font size are both converted for the screen's DPI, so the text keeps its
// proportion to its box.
std::shared_ptr<DETextInRect> NoticeText(const std::string& text, double l, double t, double r, double b, int points,
                                         bool bold, int32_t format) {
  return std::make_shared<DETextInRect>(
      text, DpiRect::ToPixels(l, t, r, b),
      QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(points), bold)), ResolveColor(kNoticeText),
      format);
}

// Every line ends in a newline, the last too: "a" and "b" give "a\nb\n", and no lines give an
// empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::shared_ptr<FormLayout> NoticeLayout(const std::string& announcement, const std::string& version,
                                         const std::string& changes) {
  QVResources::Get();
  auto layout = MakeFormBackground(DpiSize::ToPixels(420, 300), true, false, false);
  layout->Add(NoticeText(announcement, 10, 14, 410, 40, 14, true, 1));
  layout->Add(NoticeText("Your version: " + version, 20, 44, 400, 62, 11, false, 0));
  // The change text ends at 210, clear of the check box that OnInitDialog places from 220 to 240.
  layout->Add(NoticeText(changes, 20, 68, 400, 210, 11, false, 0));
  return layout;
}

}  // namespace

// The layout is an argument to the base constructor, which runs before the members exist; the
// texts are therefore composed again for announcement_ and changes_.
NewVersionDialogDialog::NewVersionDialogDialog(const std::string& programVersion, const std::string& newVersion,
                                               const std::vector<std::string>& changes, CWnd* parent)
    : YesNoDialog(NoticeLayout("A new version of Nimbrel (" + newVersion + ") is available", programVersion,
                               JoinLines(changes)),
                  parent, "OK", "Cancel", nullptr, std::string(), 0, 0, 0),
      announcement_("A new version of Nimbrel (" + newVersion + ") is available"),
      changes_(JoinLines(changes)) {}

// The handle checks let this run after the windows have already been destroyed. The check box goes
// before its parent.
NewVersionDialogDialog::~NewVersionDialogDialog() {
  if (dontShow_ && dontShow_->GetSafeHwnd()) dontShow_->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL NewVersionDialogDialog::OnInitDialog() {
  YesNoDialog::OnInitDialog();
  dontShow_ = std::make_unique<QVCheckBox>(ResolveColor(kNoticeText), ResolveColor(0x1000041), 0, true);
  dontShow_->Create("Don't show me this message again", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                    DpiRect::ToPixels(20, 220, 400, 240), this, 0);
  dontShow_->checked = false;
  dontShow_->SetFont(GetStyleFont(DpiPoints::ToPixelsCached(10), false), FALSE);
  return TRUE;
}

// False until OnInitDialog has made the box. It reads a field, not the window, so it still answers
// once DoModal has returned.
bool NewVersionDialogDialog::DontShowAgain() const { return dontShow_ && dontShow_->checked; }

int RunNewVersionNotice(const std::string& programVersion, const std::vector<std::string>& releaseNotes,
                        bool& dontShowAgain) {
  // The notes: the new version first, then its change lines.
  std::string version = releaseNotes.empty() ? std::string() : releaseNotes.front();
  std::vector<std::string> changes;
  // The size test keeps begin() + 1 within the list. Notes of "2.0", "Faster" and "Smaller" give
  // version "2.0" and two changes.
  if (releaseNotes.size() > 1) changes.assign(releaseNotes.begin() + 1, releaseNotes.end());
  NewVersionDialogDialog dialog(programVersion, version, changes);
  int result = static_cast<int>(dialog.DoModal());
  // Written whichever button closed the dialog.
  dontShowAgain = dialog.DontShowAgain();
  return result;
}

}  // namespace nbui::login
