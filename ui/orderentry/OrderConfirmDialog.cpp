/*
 * Turns an order question into a drawn modal Yes/No form and returns the answer as a bool. Each
 * question follows the same path: a builder lays out a ConfirmForm in DPI-independent units,
 * MakeConfirmLayout converts it to drawable pieces in pixels, and AskConfirmForm runs the dialog.
 * The builders that fit text to the orders get a measuring callback, so layout and drawing rely on
 * the same font lookup. The order confirmer reaches all this through hooks, which must be
 * installed before it asks its first question.
 */
#include "ui/orderentry/OrderConfirmDialog.h"

#include "Business/accounts/Account.h"
#include "platform/gui/WinThread.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/orderentry/CloseoutConfirm.h"

using nbaccounts::Account;
using nbaccounts::CancelReplaceQuestion;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;

using plat::AfxGetMainWnd;
using plat::CWnd;
using plat::IDOK;
using nbui::draw::DEBorder;
using nbui::draw::DETextInRect;
using nbui::controls::FormLayout;
using nbui::controls::GetFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeDEODBitmap;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeQuestionMarkPic;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;
using nbrt::GetScreenDpi;

using nborderentry::BuildBPRequirementForm;
using nborderentry::BuildCancelReplaceForm;
using nborderentry::BuildOrderConfirmForm;
using nborderentry::ConfirmElement;
using nborderentry::ConfirmForm;
using nborderentry::ConfirmMeasure;
using nborderentry::kConfirmTextColour;

namespace {

// Both measuring and drawing get their font here. If one of them scaled the size differently, the
// text would no longer fit the rectangle laid out for it.
const nbui::draw::TextFont* ConfirmFont(int32_t units, bool bold, bool arial) {
  const int px = DpiPoints::ToPixels(units);
  return QVResources::TextFontOf(arial ? GetFont("Arial", px, bold, false, false) : GetStyleFont(px, bold));
}

// Any kind other than the question picture yields the exclamation mark, so callers should pass
// only the two picture kinds.
std::shared_ptr<nbui::draw::BitmapBits> ConfirmPicture(ConfirmElement::Kind kind) {
  if (kind == ConfirmElement::kQuestionPicture) return MakeQuestionMarkPic(ResolveColor(kConfirmTextColour));
  return std::make_shared<nbui::controls::ExclamationMarkPic>(ResolveColor(0x100000a), ResolveColor(0x100000f),
                                                               ResolveColor(0x1000002), true);
}

}  // namespace

// The text is measured in real pixels with the font at screen size, then scaled back to units,
// because the form builders know nothing of the DPI. The integer division rounds down: 100 pixels
// at 144 DPI give 9600 / 144 = 66 units. If the DPI is not positive, the pixel width is returned
// unscaled, which avoids a division by zero.
ConfirmMeasure StyleFontMeasure() {
  return [](const std::string& text, int32_t units, bool bold, bool arial) {
    const int32_t px = GetSharedTextRenderer().GetTextExtent(text, ConfirmFont(units, bold, arial)).cx;
    const int dpi = GetScreenDpi();
    return dpi > 0 ? static_cast<int32_t>(px * 96 / dpi) : px;
  };
}

// The background takes the form's size and its framed, emphasis and caution settings; the elements
// are then added in the form's own order. The switch has no default, so a new element kind is
// silently left out of the face until it gets a case here.
std::shared_ptr<FormLayout> MakeConfirmLayout(const ConfirmForm& form) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(form.width, form.height), form.framed, form.emphasis,
                                   form.caution);
  for (const ConfirmElement& e : form.elements) {
    switch (e.kind) {
      case ConfirmElement::kText:
        layout->Add(std::make_shared<DETextInRect>(e.text, DpiRect::ToPixels(e.left, e.top, e.right, e.bottom),
                                                   ConfirmFont(e.fontUnits, e.bold, false), ResolveColor(e.colour),
                                                   e.flags));
        break;
      case ConfirmElement::kQuestionPicture:
      case ConfirmElement::kExclamationPicture:
        layout->Add(MakeDEODBitmap(ConfirmPicture(e.kind), e.left, e.top, e.right, e.bottom));
        break;
      case ConfirmElement::kFooterBorder:
        layout->Add(DEBorder::DEBorderPieces(DpiRect::ToPixels(e.left, e.top, e.right, e.bottom),
                                             {0, 0, 1352, 0, 0, 1350, 1351, 0, 0, 1349, 0, 0}));
        break;
    }
  }
  return layout;
}

bool AskConfirmForm(const ConfirmForm& form) {
  // The form chooses its parent: the main window, or whichever window has the keyboard focus at
  // the moment of asking.
  CWnd* parent = form.parentIsMainWindow ? AfxGetMainWnd() : CWnd::GetFocus();
  YesNoDialog dialog(MakeConfirmLayout(form), parent, "Yes", "No", nullptr, std::string(), 0, 0, 0);
  // Must be set before DoModal, which does not return until the form is closed. A warning form
  // does not start with Yes as its default, so agreeing to it takes a deliberate choice.
  dialog.defaultYes = !form.warning;
  // Every result other than IDOK counts as a refusal.
  return dialog.DoModal() == IDOK;
}

// The result points into the account itself, so it is valid only while the account lives and its
// name is unchanged. Null tells the form builders that there is no name to show; the null check on
// the account has to come before its services are asked for the count.
const std::string* ShownAccountName(const Account* account) {
  if (!account || account->Services().AccountCount() < 2) return nullptr;
  return &account->name;
}

// The account serves only to supply the name shown; the orders supply the rest of the content.
bool ShowDrawnOrderConfirm(const ConfirmationList& orders, Account* account) {
  return AskConfirmForm(BuildOrderConfirmForm(orders, ShownAccountName(account), StyleFontMeasure()));
}

bool ShowDrawnBPRequirement(const ConfirmationList& orders, Account* account) {
  return AskConfirmForm(BuildBPRequirementForm(orders, ShownAccountName(account), StyleFontMeasure()));
}

// This form is built from the question alone, with no account name and no text measuring.
bool AskDrawnCancelReplace(const CancelReplaceQuestion& question) {
  return AskConfirmForm(BuildCancelReplaceForm(question));
}

// Replaces whatever these three hooks held before, on the single shared confirmer. The closeout
// question has its own installer, called here so that one call switches all the questions to drawn
// forms. Calling it again sets the same three functions once more.
void InstallDrawnOrderConfirmer() {
  OrderConfirmer& c = OrderConfirmer::Instance();
  c.showOrderConfirm = ShowDrawnOrderConfirm;
  c.showBPRequirement = ShowDrawnBPRequirement;
  c.askCancelReplace = AskDrawnCancelReplace;
  InstallDrawnCloseoutConfirmation();
}

}  // namespace nbui::orderentry
