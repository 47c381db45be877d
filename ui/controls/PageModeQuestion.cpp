/*
 * Builds and runs the yes/no form that confirms a switch between the laptop and non-laptop page
 * sets. The PageModeQuestion constructor words both texts for the asked mode, lays the picture and
 * the question on a form background and hands that to the dialog, which adds its check box when
 * the window opens. ConfirmPageModeSwitch runs the form and reads the box through Remember after
 * the form has closed, so the answer lives in the check box object and not in its window.
 */
#include "ui/controls/PageModeQuestion.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"

using plat::BS_OWNERDRAW;

using nbui::draw::DETextInRect;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace nbui::controls {

namespace {
constexpr COLORREF kQuestionText = 0x1000018;
constexpr int32_t kSingleLine = 0x20;  // DT_SINGLELINE
}  // namespace

PageModeYesNoDlg::PageModeYesNoDlg(std::shared_ptr<FormLayout> layout, std::string checkText)
    : YesNoDialog(std::move(layout), nullptr, "Yes", "No", nullptr, std::string(), 0, 0, 0),
      checkText(std::move(checkText)) {}

PageModeYesNoDlg::~PageModeYesNoDlg() {
  // The window goes while checkBox still exists: members are destroyed after this body, so the
  // child window ends before its object.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL PageModeYesNoDlg::OnInitDialog() {
  YesNoDialog::OnInitDialog();
  checkBox = std::make_unique<QVCheckBox>(ResolveColor(kQuestionText), ResolveColor(0x1000041), 0, true);
  checkBox->Create(checkText.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, DpiRect::ToPixels(70, 55, 350, 80), this,
                   0);
  // The box starts checked, so a plain Yes also records the mode.
  checkBox->checked = true;
  checkBox->noFocusFrame = true;
  checkBox->SetFont(GetStyleFont(DpiPoints::ToPixelsCached(10), false), FALSE);
  return TRUE;
}

PageModeQuestion::PageModeQuestion(bool laptop) : laptop(laptop) {
  questionText = std::string("Are you sure you want to switch to ") + (laptop ? "Laptop mode?" : "Non-Laptop mode?");
  checkText = std::string("Remember this computer as a ") + (laptop ? "laptop at login" : "non-laptop at login");
  layout = MakeFormBackground(DpiSize::ToPixels(410, 115), true, false, false);
  layout->Add(MakeDEODBitmap(MakeQuestionMarkPic(ResolveColor(kQuestionText)), 17, 14, 40, 40));
  layout->Add(std::make_shared<DETextInRect>(
      questionText, DpiRect::ToPixels(70, 25, 400, 42),
      QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)), ResolveColor(kQuestionText),
      kSingleLine));
  form = std::make_unique<PageModeYesNoDlg>(layout, checkText);
}

// Before OnInitDialog has run there is no check box, and the answer is false.
bool PageModeQuestion::Remember() const { return form && form->checkBox && form->checkBox->checked; }

bool ConfirmPageModeSwitch(bool laptop, const std::function<void(bool laptop)>& rememberMode) {
  PageModeQuestion question(laptop);
  // With No nothing is recorded, whatever the box says.
  if (question.DoModal() != 1) return false;
  if (question.Remember() && rememberMode) rememberMode(laptop);
  return true;
}

}  // namespace nbui::controls
