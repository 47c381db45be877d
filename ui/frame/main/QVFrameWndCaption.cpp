// The main frame's caption area: appearance from its window style, the background picture
// and window mask, caption colours, the forced-modifier labels, hover and clicks over the
// message line, the message line with its history, the account drop-down's text and the
// field strip's edges and visibility.
#include <chrono>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinGdi.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/StripFieldWnds.h"

namespace nbui::frame {

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbconfig::QVConfig;
using nbconfig::StyleSpec;
using plat::CRect;
using plat::CWnd;
using plat::CreateRoundRectRgn;
using plat::DeleteObject;
using plat::GetKeyState;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using nbui::draw::InterpolateColor;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;


namespace {

// Posted by the frame to itself on a left press, with the x position in wParam and y in lParam.
// The number lies above WM_USER (1024), clear of the system's own messages.
constexpr UINT kMsgFrameClick = 1824;

}  // namespace

int32_t QVFrameWnd::CaptionUnit(double units) const { return DpiPoints::ToPixels(units); }

namespace {

// Without settings or a style the default StyleSpec comes back, so callers need no check of their
// own. The style index is read on each call, so a changed setting counts from the next one.
StyleSpec AppearanceOf(QVConfig* config) {
  StyleSpec spec;
  if (config && config->Style())
    spec = config->Style()->GetStyleSpec(config->Settings().IndexWindowStyle.Get());
  return spec;
}

}  // namespace

COLORREF QVFrameWnd::AppearanceFrameColour() const { return AppearanceOf(Config()).chart.background; }

// Fills caption_.style, from which the background, logo and caption colours are then derived, so
// it has to run before BuildCaptionBar and ApplyCaptionColors whenever the style changes.
void QVFrameWnd::LoadAppearance() {
  const StyleSpec spec = AppearanceOf(Config());
  // The style's frame colour is its background, the accent its header background.
  caption_.style.frame = spec.chart.background;
  caption_.style.background = spec.chart.background;
  caption_.style.text = spec.chart.text;
  caption_.style.accent = spec.columned.headerBackground;
  caption_.face = spec.chart.textFace;
  // The detached frames' borders and captions take their colours from the same appearance,
  // from their first paint on.
  CaptionColors::ReloadFromTheme([this](COLORREF id) { return GetColor(id); }, UiStyle());
  // The open frames take the reloaded colours: their windows apply their settings again and
  // every frame repaints (its buttons are made again at its next relayout).
  for (QVDetachedFrame* f : frames_) {
    // The list can hold empty entries and frames without a window; neither has anything to
    // repaint.
    if (!f || !f->GetSafeHwnd()) continue;
    if (auto* w = dynamic_cast<QVBaseWnd2*>(f->Hosted())) w->ScheduleSettingsApply();
    f->CWnd::Invalidate(FALSE);
  }
  // The new-style buttons hold pictures made with fixed colours, so they get new ones here. Before
  // the buttons exist this does nothing.
  ApplyCaptionButtonPictures();
}

void QVFrameWnd::BuildCaptionBar() {
  // The picture takes the size of the default main rectangle, not that of the window as it stands.
  const RECT def = GetDefaultMainRect();
  const int32_t w = def.right - def.left, h = def.bottom - def.top;
  // Made once and then painted over in place, so whoever shares the pointer sees the new
  // background too.
  if (!caption_.picture) caption_.picture = std::make_shared<nbui::draw::BitmapBits>();
  FrameCaption::BackgroundColours c;
  c.band = GetColor(0x1000002);
  c.blend = InterpolateColor(0.5, GetColor(0x100002D), c.band);
  c.bevelLight = GetColor(0x1000042);
  // The dark bevel lies halfway between two colours of caption_.style, so a stale style would show
  // here.
  c.bevelDark = InterpolateColor(0.5, caption_.style.frame, caption_.style.accent);
  c.borderLight = GetColor(0x100002E);
  c.borderDark = GetColor(0x100002F);
  c.borderBody = GetColor(0x1000041);
  const int32_t style = UiStyle();
  FrameCaption::PaintBackground(*caption_.picture, w, h, style, c, CaptionUnit(1));
  if (style >= 3 && GetSafeHwnd()) {
    // CreateRoundRectRgn takes the full width and height of the corner ellipse, so a corner radius
    // of 6 units is passed doubled.
    const int32_t r = 2 * CaptionUnit(6);
    // The region leaves out its right and bottom edges; the added pixel keeps the window's last
    // column and row inside the mask.
    HRGN rgn = CreateRoundRectRgn(0, 0, w + 1, h + 1, r, r);
    SetWindowRgn(rgn, FALSE);
    DeleteObject(rgn);
  }
  // Comes after PaintBackground, which would otherwise cover the logo.
  PaintLogo();
}

void QVFrameWnd::ApplyCaptionColors() {
  caption_.colours = FrameCaption::ComputeCaptionColours(caption_.style);
  // The label keeps its own colour, so new caption colours reach it only through this assignment.
  if (titleLabel_) titleLabel_->colour = caption_.colours.text;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// The order matters: the style is loaded first, the background is painted from it, Create then
// works with the finished picture, and the title label is coloured after Create, in case that made
// a new one.
void QVFrameWnd::RebuildFrame() {
  LoadAppearance();
  BuildCaptionBar();
  if (layoutFrame_) Create(layoutFrame_);
  ApplyCaptionColors();
  for (QVDetachedFrame* f : frames_)
    if (f && f->GetSafeHwnd()) f->CWnd::Invalidate(FALSE);
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVFrameWnd::RebuildForBarStyle() {
  if (!GetSafeHwnd()) return;
  // The layout below makes the saved frames again: the open ones are saved and closed first,
  // as for a switch of the page sets.
  StoreLayoutToConfig();
  CloseAllDetachedFrames(true);
  // The frames of the former page are closed, so no page counts as current until one is chosen
  // again.
  currentPage_ = -1;
  DestroyIndexFields(true);
  DestroyIndexFields(false);
  // Replaces the layout before RebuildFrame, which hands layoutFrame_ to Create; in the other
  // order the elements would be made from the old layout.
  SetLayoutFrame(std::make_shared<LayoutFrame>(Config(), LayoutSession::Of(App())), false);
  RebuildFrame();
  // The height of the style, then strips, caption buttons and menu bar as at the start.
  frameHeight_ = ChooseFrameHeight();
  CRect r;
  GetWindowRect(&r);
  // Only the height changes: the width is the window's present one, and SWP_NOMOVE makes the two
  // zeros for the position meaningless.
  SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, r.Width(), frameHeight_,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The field edges computed here are the input of RefreshFields, so the two calls must keep this
  // order.
  LayoutIndexFields();
  RefreshFields();
  BuildCaptionButtons();
  if (buildMenuBar) buildMenuBar();
  ProcessLayout(false);
  CWnd::Invalidate(FALSE);
}

void QVFrameWnd::UpdateModifierIndicator() {
  QVConfig* config = Config();
  // The mask keeps three bits, in the order the input watcher uses for held keys: 1 for Shift, 2
  // for Ctrl, 4 for Alt. Without settings nothing is forced.
  const uint32_t forced = config ? config->Trading().ForcedModifiers.value & 7u : 0u;
  const uint32_t lit = FrameCaption::LitModifiers(forced, caption_.heldModifiers);
  RECT span{0, 0, 0, 0};
  for (size_t i = 0; i < modifierLabels_.size() && i < 3; ++i) {
    // Bit i belongs to label i: a lit value of 5 lights the first and third labels and leaves the
    // second dark.
    LightModifierLabel(*modifierLabels_[i], (lit >> i) & 1u);
    const RECT r = modifierLabels_[i]->Rect();
    // The first label starts the span. Joining it with the zero rectangle instead would stretch
    // the repainted area to the window's corner.
    span = i == 0 ? r : RECT{std::min(span.left, r.left), std::min(span.top, r.top), std::max(span.right, r.right),
                             std::max(span.bottom, r.bottom)};
  }
  if (GetSafeHwnd()) CWnd::InvalidateRect(&span, FALSE);
  // The reporter receives the forced modifiers, not the lit ones, so holding a key is not passed
  // to it as a change of the setting.
  FrameCaption::ModifierReporter::Shared().Report(
      forced,
      [this](const std::string& text) {
        // An installed hook takes the text in place of the windows' own posting, so it goes out by
        // one way only.
        if (postModifierText)
          postModifierText(text);
        else
          env_.windows.PostText(text, 2, 0x100000F);
      },
      [this](const std::string& category, const std::string& text) {
        if (env_.app) env_.app->Log(category, text);
      });
}

void QVFrameWnd::ShowMessage(const std::string& text) {
  // Time is counted in steps of 100 nanoseconds since 1970, so one second is 10,000,000. A utcNow
  // hook must use the same unit and start, as both feed EasternStamp.
  const int64_t now = utcNow ? utcNow()
                             : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                       .count() /
                                   100;
  const FrameMessages::Stamp stamp = FrameMessages::EasternStamp(now);
  if (UiStyle() != 0 && messageLine_) {
    // The room runs from the line's present left edge to 1020 units, so a wider account drop-down
    // leaves less of it. With the left edge at 410 units, 610 remain.
    const int32_t available = CaptionUnit(1020) - messageLine_->Rect().left;
    nbui::draw::TextMeasurer measurer(RECT{});
    const nbui::draw::TextFont* font = messageLine_->font;
    // The text is measured with the line's own font, so the cut agrees with what is drawn. The
    // stamp is part of the measured text and uses up room as well.
    ShowLineText(FrameMessages::FitText(FrameMessages::LineText(stamp, text), available,
                                        [&](const std::string& s) {
                                          return static_cast<int32_t>(measurer.GetTextExtent(s, font).cx);
                                        }));
  } else {
    // The classic style, or a frame without a message line, passes the text on unstamped and
    // uncut.
    ShowLineText(text);
  }
  QVConfig* config = Config();
  // Without settings the message is still shown, but not remembered.
  if (!config) return;
  auto& settings = config->Settings();
  // The history entry is built from the full text, so what was cut on the line can still be read
  // there.
  const std::vector<std::string> history = FrameMessages::AddToHistory(
      settings.PreviousAdminMessages.Get(), FrameMessages::HistoryEntry(stamp, text),
      settings.PreviousAdminMessagesToKeep.value);
  settings.PreviousAdminMessages.Set(history, true);
  if (UiStyle() != 0 && !history.empty() && tooltips_.GetSafeHwnd() && messageLine_) {
    // Removed before it is added again, so the id stands for one tool and its area follows the
    // line when that has moved.
    tooltips_.DelTool(this, kTooltipMessageHistory);
    messageHistoryArea_ = messageLine_->Rect();
    tooltips_.AddTool(this, "Click to show previous messages", &messageHistoryArea_, kTooltipMessageHistory);
  }
}

std::vector<std::string> QVFrameWnd::MessageHistoryItems() {
  QVConfig* config = Config();
  if (!config) return {};
  const int64_t now = utcNow ? utcNow()
                             : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                       .count() /
                                   100;
  auto& settings = config->Settings();
  const std::vector<std::string> stored = settings.PreviousAdminMessages.Get();
  // Splits the stored entries by today's date, in the same Eastern time that stamps them.
  FrameMessages::TodaysHistory day =
      FrameMessages::HistoryOfDay(stored, FrameMessages::DateText(FrameMessages::EasternStamp(now)));
  // Asking for the items also changes the settings: the kept entries replace the stored ones. An
  // empty history is not written back.
  if (!stored.empty()) settings.PreviousAdminMessages.Set(day.kept, true);
  return day.items;
}

std::vector<std::string> QVFrameWnd::AccountMenuTexts() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!env_.app) return {};
  for (const auto& [id, account] : env_.app->Accounts()) {
    if (!account) continue;
    AccountLink* link = account->CurrentLink();
    // The name of the current link wins, and the account's secondary name fills in. A link named
    // "Main" gives "Main"; with no link, or one without a name, the secondary name is used.
    const std::string second = link && !link->name.empty() ? link->name : account->secondaryName;
    pairs.emplace_back(account->name, second);
  }
  return FrameMessages::AccountMenuItems(std::move(pairs));
}

void QVFrameWnd::SelectAccount(const std::string& text) {
  const std::string name = FrameMessages::AccountNameOf(text);
  // Choosing the account already shown ends here, so its tiles keep their values and the drop-down
  // is not measured again.
  if (name.empty() || name == FrameMessages::AccountNameOf(caption_.accountText) || !env_.app) return;
  Account* account = nullptr;
  // The search runs through all accounts without stopping, so of two with the same name the later
  // one is taken.
  for (const auto& [id, a] : env_.app->Accounts())
    if (a && a->name == name) account = a.get();
  if (!account) return;
  caption_.accountText = FrameMessages::AccountText(name, account->secondaryName);
  if (NBMessagesDropdown* dd = caption_.dropdown.get()) {
    // The drop-down grows for a longer text but never shrinks for a shorter one. At a width of 140
    // and a need of 165, v is 25: the message line starts 25 pixels further right and loses 25 of
    // its width.
    const int32_t v = std::max(0, MeasureDropdownText(caption_.accountText, dd->font, CaptionUnit(1)) - dd->width);
    dd->width += v;
    dd->valueText = caption_.accountText;
    if (messageLine_ && v > 0) {
      // Moved right, the line is cut again to end by 1020 units.
      messageLine_->x += v;
      messageLine_->width = std::max(0, messageLine_->width - v);
      nbui::draw::TextMeasurer measurer(RECT{});
      const nbui::draw::TextFont* font = messageLine_->font;
      const std::string cut = FrameMessages::FitText(
          messageLine_->text, CaptionUnit(1020) - messageLine_->Rect().left,
          [&](const std::string& t) { return static_cast<int32_t>(measurer.GetTextExtent(t, font).cx); });
      // Compared before the line's text is replaced. If the standing message was the one on
      // display, it takes the cut form too, so the two stay equal.
      if (standingMessage_ == messageLine_->text) standingMessage_ = cut;
      messageLine_->text = cut;
    }
  }
  // The account tiles show "-" until the new account's first change.
  for (const auto& [number, w] : fieldWindows)
    if (auto* tile = dynamic_cast<NBAccountWnd*>(w)) tile->SetNoData();
  Account* selected = env_.app->SelectedAccount() ? env_.app->SelectedAccount() : &env_.app->DefaultAccount();
  // The application is told only if it has another account selected. Otherwise just the display
  // needed to change.
  if (selected->name != name) env_.app->SelectAccount(account);
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVFrameWnd::BuildAccountDropdown(int32_t style) {
  // The old drop-down and its hot state go before the style is checked, so the classic style is
  // left with neither.
  caption_.dropdown.reset();
  caption_.dropdownHot = false;
  if (style == 0) return;
  const FrameCaption::StyleColours& sc = caption_.style;
  auto dropdown = std::make_shared<NBMessagesDropdown>(DpiRect::ToPixels(260, 64, 400, 80), sc.accent,
                                                       Font("Arial", CaptionUnit(11)), CaptionUnit(1));
  dropdown->arrowColour = InterpolateColor(0.75, sc.accent, sc.frame);
  dropdown->valueColour = dropdown->labelColour = sc.text;
  std::string text;
  if (env_.app) {
    const Account& def = env_.app->DefaultAccount();
    const Account* selected = env_.app->SelectedAccount() ? env_.app->SelectedAccount() : &def;
    text = FrameMessages::AccountText(def.name, selected->secondaryName);
  }
  const int32_t needed = MeasureDropdownText(text, dropdown->font, CaptionUnit(1));
  // The extra width the text needs beyond the basic 140 units, or zero if it fits.
  const int32_t d = std::max(0, needed - dropdown->width);
  dropdown->width += d;
  dropdown->valueText = caption_.accountText = text;
  caption_.dropdown = dropdown;
  AddElement(dropdown);
  if (messageLine_) {
    // The line moves right by d and gives up the same width, so its right end stays: x 410 and
    // width 600 with d = 30 become 440 and 570, both ending at 1010. The line must therefore exist
    // before this method runs.
    messageLine_->x += d;
    messageLine_->width = std::max(0, messageLine_->width - d);
  }
}

void QVFrameWnd::LayoutIndexFields() {
  CRect frame;
  if (GetSafeHwnd()) GetWindowRect(&frame);
  std::vector<RECT> windows;
  for (const auto& [number, w] : fieldWindows) {
    // Fields without a window have no rectangle, so they take no part in the layout.
    if (!w || !w->GetSafeHwnd()) continue;
    CRect r;
    w->GetWindowRect(&r);
    windows.push_back(r);
  }
  // The field rectangles and the frame's own come from GetWindowRect, so all share screen
  // coordinates. The result is kept for RefreshFields.
  caption_.edges = FrameStrip::LayoutIndexFields(windows, frame);
}

void QVFrameWnd::RefreshFields() {
  CRect frame;
  if (GetSafeHwnd()) GetWindowRect(&frame);
  std::vector<CWnd*> shown;
  std::vector<RECT> windows;
  for (const auto& [number, w] : fieldWindows) {
    if (!w || !w->GetSafeHwnd()) continue;
    CRect r;
    w->GetWindowRect(&r);
    // The two lists grow together, so entry i of the visibility result belongs to window i in
    // shown.
    windows.push_back(r);
    shown.push_back(w);
  }
  for (CWnd* b : caption_.pageButtons)
    if (b && b->GetSafeHwnd()) {
      CRect r;
      b->GetWindowRect(&r);
      // The last page button with a window decides the width. If there is none, the width stored
      // earlier stays in use.
      caption_.pageButtonWidth = r.Width();
    }
  caption_.visibility =
      FrameStrip::RefreshFields(caption_.edges.edges, windows, frame, CaptionUnit(1.5), caption_.pageButtonWidth);
  for (size_t i = 0; i < caption_.pageButtons.size(); ++i) {
    CWnd* b = caption_.pageButtons[i];
    // The button at index 1 stands for fields hidden at the right, any other for those at the
    // left.
    const bool on = i == 1 ? caption_.visibility.rightOverflow : caption_.visibility.leftOverflow;
    // SW_SHOWNA shows the button without activating it, so the window in use keeps the focus.
    if (b && b->GetSafeHwnd()) b->ShowWindow(on ? SW_SHOWNA : SW_HIDE);
  }
  for (size_t i = 0; i < shown.size(); ++i) shown[i]->ShowWindow(caption_.visibility.shown[i] ? SW_SHOWNA : SW_HIDE);
}

bool QVFrameWnd::OnCaptionAreaMessage(UINT message, WPARAM, LPARAM lParam) {
  // The position is read with its sign, as it can be negative outside the client area.
  // WM_MOUSELEAVE carries no position, and its case does not use p.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // With a drop-down the line's active area starts at that element's right edge, so a point is
  // never over both.
  const int32_t lineLeft = caption_.dropdown ? caption_.dropdown->Rect().right : (messageLine_ ? messageLine_->Rect().left : 0);
  const bool overLine = messageLine_ && p.x >= lineLeft && p.x < CaptionUnit(1020) &&
                        p.y >= CaptionUnit(65) && p.y < CaptionUnit(80);
  switch (message) {
    case WM_MOUSEMOVE:
      // A request to track leaving lasts until the leave message comes, so it is made once and
      // again only after WM_MOUSELEAVE has cleared the flag.
      if (!caption_.mouseTracked) caption_.mouseTracked = serviceHost_.TrackMouseLeave();
      if (NBMessagesDropdown* dd = caption_.dropdown.get()) {
        const RECT r = dd->Rect();
        const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        // Moves come in great numbers; repainting only when the state flips avoids needless
        // drawing.
        if (inside != caption_.dropdownHot) {
          caption_.dropdownHot = inside;
          dd->arrowColour = InterpolateColor(inside ? 0.85 : 0.75, caption_.style.accent, caption_.style.frame);
          if (GetSafeHwnd()) CWnd::InvalidateRect(&r, FALSE);
        }
      }
      if (messageLine_ && overLine != caption_.messageLineHot) {
        caption_.messageLineHot = overLine;
        const RECT r = messageLine_->Rect();
        if (GetSafeHwnd()) CWnd::InvalidateRect(&r, FALSE);
      }
      return false;
    case WM_LBUTTONDOWN:
      // Posted, not sent, so it is handled after this press has been dealt with.
      if (Config()) PostMessage(kMsgFrameClick, static_cast<WPARAM>(p.x), static_cast<LPARAM>(p.y));
      // While there is a history, a press elsewhere is passed on too, with false, so
      // ShowMessageHistory hears of presses off the line. ShowAccountMenu below is called in the
      // same way.
      if (QVConfig* config = Config();
          UiStyle() != 0 && config && !config->Settings().PreviousAdminMessages.value.empty())
        ShowMessageHistory(overLine);
      if (NBMessagesDropdown* dd = caption_.dropdown.get()) {
        const RECT r = dd->Rect();
        ShowAccountMenu(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom);
      }
      return false;
    case WM_MOUSELEAVE:
      caption_.mouseTracked = false;
      if (NBMessagesDropdown* dd = caption_.dropdown.get(); dd && caption_.dropdownHot) {
        caption_.dropdownHot = false;
        dd->arrowColour = InterpolateColor(0.75, caption_.style.accent, caption_.style.frame);
        const RECT r = dd->Rect();
        if (GetSafeHwnd()) CWnd::InvalidateRect(&r, FALSE);
      }
      if (caption_.messageLineHot) {
        caption_.messageLineHot = false;
        if (messageLine_ && GetSafeHwnd()) {
          const RECT r = messageLine_->Rect();
          CWnd::InvalidateRect(&r, FALSE);
        }
      }
      // The one case that returns true; the others return false even after acting on the message.
      return true;
    default:
      return false;
  }
}

void QVFrameWnd::InstallCaptionHooks() {
  // The application's held modifiers, read on every key message of the thread.
  // Each reaches this frame while it lives.
  plat::SetInputWatcher("heldModifiers", [frame = this, alive = AliveToken()](const MSG& m) {
    const MSG* msg = &m;
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_SYSKEYDOWN &&
        msg->message != WM_SYSKEYUP)
      return;
    // Tested before the raw frame pointer is used, since the watcher can be called after the frame
    // has gone.
    if (alive.expired()) return;
    // A negative GetKeyState value means the key is down. Shift and Alt together give 1 + 4 = 5.
    const uint32_t held = (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 2u : 0u) |
                          (GetKeyState(VK_MENU) < 0 ? 4u : 0u);
    // A key held down repeats its message; the comparison keeps the labels from being redrawn each
    // time.
    if (held != frame->caption_.heldModifiers) {
      frame->caption_.heldModifiers = held;
      frame->UpdateModifierIndicator();
    }
  });
  auto& keys = QVWnd::Environment();
  // The token is tested first, so after the frame's end the answer is false and caption_ is not
  // touched.
  keys.ctrlShiftState = [this, alive = AliveToken()] { return !alive.expired() && caption_.ctrlShift; };
  keys.setCtrlShiftState = [this, alive = AliveToken()](bool on) {
    if (!alive.expired()) caption_.ctrlShift = on;
  };
  if (QVConfig* config = Config()) {
    // The text is copied into the posted task, because the reference holds only for this call.
    // ShowMessage then runs on the UI thread, whichever thread reported the message, and only if
    // the task is handed a frame.
    config->SetMessageLineHook([this, alive = AliveToken()](const std::string& text) {
      if (!alive.expired())
        PostToUIThread([text](QVFrameWnd* f) {
          if (f) f->ShowMessage(text);
        });
    });
  }
}

}  // namespace nbui::frame
