/*
 * Builds and runs the modal Yes/No question asked before positions are closed out. The positions
 * and the fraction go to BuildCloseoutConfirmContent, whose lines carry both text and vertical
 * places; MakeCloseoutConfirmLayout turns them into drawn text, and YesNoDialog shows that layout.
 * OrderConfirmer reaches this form only after InstallDrawnCloseoutConfirmation has run.
 */
#include "ui/orderentry/CloseoutConfirm.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/orderentry/CloseoutConfirmContent.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "config/StyleText.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEText.h"

using nbaccounts::ConfirmRejectedNotice;
using nbaccounts::OrderConfirmer;
using nbaccounts::Position;

using nbconfig::MixColor;
using plat::CWnd;
using plat::IDOK;
using nbui::draw::DETextInRect;
using nbui::controls::FormLayout;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

using nborderentry::BuildCloseoutConfirmContent;
using nborderentry::CloseoutConfirmContent;
using nborderentry::CloseoutConfirmLine;

namespace {

// Colour ids, not RGB values: they must pass through ResolveColor before anything is drawn or
// mixed with them.
constexpr COLORREF kConfirmText = 0x1000018;
constexpr COLORREF kConfirmBackground = 0x1000041;
constexpr int32_t kCentre = 0x1;       // DT_CENTER
constexpr int32_t kRight = 0x2;        // DT_RIGHT
constexpr int32_t kSingleLine = 0x20;  // DT_SINGLELINE

const nbui::draw::TextFont* BoldFont(double points) {
  return QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(points), true));
}

// The box is given in unscaled units and converted here, so callers never mix in pixels.
// Single-line drawing is added for every text.
void AddText(FormLayout& layout, const std::string& text, int l, int t, int r, int b, double points, COLORREF colour,
             int32_t flags) {
  layout.Add(std::make_shared<DETextInRect>(text, DpiRect::ToPixels(l, t, r, b), BoldFont(points), colour,
                                            flags | kSingleLine));
}

}  // namespace

std::shared_ptr<FormLayout> MakeCloseoutConfirmLayout(const CloseoutConfirmContent& content) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(content.width, content.height), true, false, true);
  const COLORREF text = ResolveColor(kConfirmText);
  const COLORREF heading = MixColor(211.0 / 255.0, text, ResolveColor(kConfirmBackground));
  AddText(*layout, content.title, 10, 38, 290, 55, 12, text, kCentre);
  // Each line brings its own top, so nothing is accumulated here. Symbols end at 145 and sizes
  // start at 155, leaving a gap of 10 around 150, the middle of the title's box. A line with top
  // 60 fills 60 to 77.
  for (const CloseoutConfirmLine& line : content.lines) {
    if (!line.accountHeading.empty()) {
      AddText(*layout, line.accountHeading, 10, line.headingTop, 145, line.headingTop + 17, 11, heading, kRight);
    }
    AddText(*layout, line.symbol, 10, line.top, 145, line.top + 17, 12, text, kRight);
    AddText(*layout, line.sizes, 155, line.top, 290, line.top + 17, 12, text, 0);
  }
  return layout;
}

bool ShowCloseoutConfirmation(const std::vector<std::shared_ptr<Position>>& positions, double fraction) {
  if (positions.empty()) return false;
  // The session is the one of the positions' accounts.
  nbaccounts::AccountServices* session = nullptr;
  // Null positions and positions without an account are skipped. If none has an account, session
  // stays null, the account count is 0 and a refusal publishes no notice.
  for (const auto& position : positions)
    if (position && position->account) {
      session = &position->account->Services();
      break;
    }
  const size_t accounts = session ? session->AccountCount() : 0;
  const CloseoutConfirmContent content = BuildCloseoutConfirmContent(positions, fraction, accounts);
  if (content.lines.empty()) return true;
  YesNoDialog form(MakeCloseoutConfirmLayout(content), CWnd::GetFocus(), "Yes", "No", nullptr, std::string(), 0, 0, 0);
  if (form.DoModal() == IDOK) return true;
  // Only a refusal on the form gets here; the early no for an empty list publishes nothing.
  if (session) ConfirmRejectedNotice(session->DefaultAccount(), "Closeout Confirm Rejected");
  return false;
}

// Replaces whatever the shared OrderConfirmer instance held in ask.
void InstallDrawnCloseoutConfirmation() { OrderConfirmer::Instance().ask = ShowCloseoutConfirmation; }

}  // namespace nbui::orderentry
