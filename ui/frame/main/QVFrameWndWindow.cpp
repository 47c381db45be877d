// The main frame's window proper: made from its LayoutFrame, with the caption band, the
// labels, the system menu, the tooltips, command routing to its children, snapping of its
// own moves and the detached frames following it.
#include <algorithm>
#include <chrono>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DC.h"
#include "platform/gui/Icon.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RoundRect.h"
#include "ui/draw/DEText.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/FrameKeys.h"
#include "ui/frame/main/QVFrameWndPictures.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/StripFieldWnds.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using nbconfig::QVConfig;
using plat::CMenu;
using plat::CPaintDC;
using plat::CRect;
using plat::CWnd;
using plat::CanvasDC;
using plat::ClientToScreen;
using plat::GetKeyState;
using plat::GetWindowRect;
using plat::MF_BYCOMMAND;
using plat::MF_BYPOSITION;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::TPM_CENTERALIGN;
using plat::TPM_NONOTIFY;
using plat::TPM_RECURSE;
using plat::TPM_RETURNCMD;
using plat::TPM_RIGHTBUTTON;
using plat::TTDT_AUTOPOP;
using plat::TTDT_INITIAL;
using plat::TTS_ALWAYSTIP;
using plat::TTS_NOPREFIX;
using plat::WINDOWPOS;
using nbui::draw::DEBackground;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DEODBitmap;
using nbui::draw::DEText;
using nbui::draw::ClickText;
using nbui::draw::ClickTextHighlighter;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::draw::InterpolateColor;
using nbui::draw::RoundRect;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Set while a command is offered to the frame's children (one user-interface thread).
bool g_routingToChildren = false;

constexpr COLORREF kBodyColour = 0x262626;
constexpr COLORREF kTitleColour = 0xE6E6E6;
// Height of the band that drags the window: HitTest answers HTCLIENT from this line down, and
// HTCAPTION above it wherever no button or icon lies.
constexpr double kCaptionPoints = 24;

int32_t Px(double points) { return DpiPoints::ToPixels(points); }

}  // namespace

// While there is an application its answer is final, even when null; the windows' own
// configuration serves only without one. Callers must be ready for null.
QVConfig* QVFrameWnd::Config() const {
  return env_.app ? env_.app->CurrentConfig() : env_.windows.Config().Get();
}

// Looks for a font with the same face, height and weight before making one. The pointer belongs to
// fonts_; since each font sits in its own unique_ptr, earlier pointers stay good when the vector
// grows.
const nbui::draw::TextFont* QVFrameWnd::Font(const std::string& face, int32_t pixels, int32_t weight) {
  for (const auto& f : fonts_)
    if (f->face == face && f->height == pixels && f->weight == weight) return f.get();
  auto font = std::make_unique<nbui::draw::TextFont>();
  font->face = face;
  font->height = pixels;
  font->weight = weight;
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

// Worked out afresh on each call, so a changed setting or right counts from the next call on. 0 is
// the classic look; without a configuration the answer is 1, the newer one.
int32_t QVFrameWnd::UiStyle() const {
  QVConfig* config = Config();
  return config ? nbui::draw::EffectiveUIStyle(config->Settings().NewIndexBarStyle.Get(),
                                               config->Rights().UserRightNewUICapable.value)
                : 1;
}

// The newer style's height is in points and scaled to the screen, whereas the classic one is the
// stored FrameHeight taken as pixels, with no scaling.
int32_t QVFrameWnd::ChooseFrameHeight() const {
  if (UiStyle() != 0) return Px(82);
  QVConfig* config = Config();
  return config ? static_cast<int32_t>(config->Settings().FrameHeight.value) : 773;
}

// The stored corner is in points. The size is converted apart from the corner, so rounding cannot
// make the width or height depend on where the frame stands.
RECT QVFrameWnd::GetDefaultMainRect() const {
  int32_t x = 0, y = 0;
  if (QVConfig* config = Config()) {
    const double px = config->Settings().NL_FrameX.value.value, py = config->Settings().NL_FrameY.value.value;
    // NaN marks a coordinate that has no stored value; each axis falls back to 0 by itself, so a
    // stored x survives a missing y.
    if (!std::isnan(px)) x = Px(px);
    if (!std::isnan(py)) y = Px(py);
  }
  return RECT{x, y, x + Px(1024), y + Px(83)};
}

// The order matters: the window must exist before Create, which builds the strip's fields only
// when there is a handle, and Create must come before the modifier labels and caption buttons,
// which use what it sets up. False means the window could not be made, and none of the later steps
// has run.
bool QVFrameWnd::CreateMainWindow() {
  StartLogoAhead();
  auto layout = std::make_shared<LayoutFrame>(Config(), LayoutSession::Of(App()));
  frameHeight_ = ChooseFrameHeight();
  layoutWidth_ = layout->frameWidth;
  const RECT def = GetDefaultMainRect();
  // Only the corner comes from the default rectangle; the width is the Layout's and the height the
  // one chosen for the style.
  if (!CreateFrame(RECT{def.left, def.top, def.left + layoutWidth_, def.top + frameHeight_}, false)) {
    if (env_.app) env_.app->Log("Startup", "The main frame window could not be made");
    return false;
  }
  SetWindowText(layout->title);
  // All three start equal, so the first move yields a true offset for the detached frames and not
  // one counted from (0, 0).
  mainPosition_ = lastAppliedPosition_ = savedPosition_ = POINT{def.left, def.top};
  tooltips_.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX);
  tooltips_.SetDelayTime(TTDT_INITIAL, 1000);
  tooltips_.SetDelayTime(TTDT_AUTOPOP, 5000);
  tooltips_.Activate(TRUE);
  Create(layout);
  ShowWindow(SW_SHOW);
  // The strip's edges and page buttons again, now that the frame is placed and shown.
  LayoutIndexFields();
  RefreshFields();
  BuildModifierLabels();
  BuildSystemMenu();
  BuildCaptionButtons();
  InstallFrameMenus();
  messageHistoryArrow_ = DpiRect::ToPixels(1008, 66, 1020, 78);
  messageHistoryArea_ = messageHistoryArrow_;
  // The tooltip is added only when earlier messages are already stored at this moment.
  if (UiStyle() != 0) {
    QVConfig* config = Config();
    if (config && !config->Settings().PreviousAdminMessages.value.empty())
      tooltips_.AddTool(this, "Click to show previous messages.", &messageHistoryArea_, kTooltipMessageHistory);
  }
  InstallCaptionHooks();
  InstallAccountWindowHooks();
  // The frame's keys for the thread's other windows too, while it lives.
  InstallFrameThreadKeys(*this);
  // The environment is a shared instance that can outlast this frame, so the callback carries a
  // liveness token and does nothing once the frame is gone.
  TimeWndEnvironment::Instance().paintFrameBackground = [this, alive = AliveToken()](nbui::draw::Canvas& canvas,
                                                                                     POINT screenTopLeft) {
    if (!alive.expired()) PaintBackgroundUnder(canvas, screenTopLeft);
  };
  // The stamp goes up whenever the background a clock would paint may differ: here because the
  // painter is new, in Create because the caption band was replaced.
  ++TimeWndEnvironment::Instance().frameBackgroundStamp;
  EnsurePalette();
  UpdateModifierIndicator();
  SetForegroundWindow();
  return true;
}

// Can run again on a living frame: it empties the element list, makes the layout-dependent
// elements anew and puts back those kept in members. A Layout that is not a LayoutFrame leaves
// layoutFrame_ null and still returns true, with nothing built.
bool QVFrameWnd::Create(std::shared_ptr<Layout> layout) {
  LayoutFrame* frameLayout = nb_adt::case_cast<LayoutFrame>(layout.get());
  // This shared_ptr shares ownership with the incoming Layout while pointing at its LayoutFrame,
  // so the Layout lives as long as the frame holds either.
  layoutFrame_ = frameLayout ? std::shared_ptr<LayoutFrame>(layout, frameLayout) : nullptr;
  if (!layoutFrame_) return true;
  LayoutFrame& lf = *layoutFrame_;
  const int32_t style = UiStyle();
  QVWnd::Register(this);
  if (GetSafeHwnd()) {
    SetIcon(plat::AppIcon(true), TRUE);
    SetIcon(plat::AppIcon(false), FALSE);
  }

  // The plain caption: the frame's body, a band along its top and the title on it.
  for (auto* e : {&captionBand_, reinterpret_cast<std::shared_ptr<DisplayElement>*>(&titleLabel_)})
    if (*e) RemoveElement(*e);
  // From here on the order of AddElement calls is the order of painting, background first.
  // Anything that lives in a member across calls has to be added again further down or it vanishes
  // from the frame.
  ClearElements();
  // The rectangle is far larger than the window, so the body colour covers the client area
  // whatever its size.
  AddElement(std::make_shared<DEBackground>(RECT{0, 0, 0x7FFF, 0x7FFF}, kBodyColour));
  // The caption picture over the default rectangle (caption area).
  if (!caption_.picture) {
    // Done once, since the picture is kept for later calls. It must come before the band below,
    // which reads the picture's size, and before the labels, which take colours and face from
    // caption_.
    LoadAppearance();
    BuildCaptionBar();
    ApplyCaptionColors();
  }
  captionBand_ = std::make_shared<DEConstODBitmap>(
      RECT{0, 0, caption_.picture->GetWidth(), caption_.picture->GetHeight()}, caption_.picture);
  AddElement(captionBand_);
  ++TimeWndEnvironment::Instance().frameBackgroundStamp;
  // The title stays the window's text; the caption shows the logo in its place.
  titleLabel_ = std::make_shared<DEText>(lf.title, POINT{Px(26), Px(5)}, Font(lf.font1Face, Px(12), 700), kTitleColour);

  // The message line: lf's second text rectangle and font.
  messageLine_ = std::make_shared<DETextInRect>("", lf.text2, Font(lf.font2Face, lf.font2Size), 0x00FFFF,
                                                DT_BOTTOM | DT_SINGLELINE);
  // Newer styles (caption area): at (420, 64) units after the account drop-down, Arial 14.
  if (style != 0)
    messageLine_ = std::make_shared<DETextInRect>("", DpiRect::ToPixels(420, 64, 1020, 80), Font("Arial", Px(14)),
                                                  0x00F2FF, DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  AddElement(messageLine_);
  BuildAccountDropdown(style);

  // The user name: (138, 4, 214, 17) points, 15 points further right under the newer styles.
  RECT nameRect = DpiRect::ToPixels(138, 4, 214, 17);
  // Moved right by 15 points with the width unchanged: 214 - 138 and 229 - 153 are both 76.
  if (style != 0) nameRect = DpiRect::ToPixels(153, 4, 229, 17);
  const COLORREF labelColour = GetColor(0x1000042);
  const std::string user = env_.app ? env_.app->UserName() : std::string();
  if (style != 0)
    userNameLabel_ = std::make_shared<DEText>(user, POINT{nameRect.left, nameRect.top}, Font(lf.font1Face, lf.font1Size),
                                              labelColour);
  else
    userNameLabel_ = std::make_shared<DETextInRect>(user, nameRect, Font(lf.font1Face, lf.font1Size), labelColour,
                                                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  AddElement(userNameLabel_);

  // "Night Session", visible only while the application is in its night session.
  const POINT night{nameRect.right + Px(15), Px(2)};
  const COLORREF nightColour =
      InterpolateColor(0.7, GetColor(0x1000018), InterpolateColor(0.5, caption_.style.text, caption_.style.frame));
  nightLabel_ = std::make_shared<DEText>("Night Session", night, Font(caption_.face, Px(13)), nightColour);
  nightLabel_->visible = env_.app && env_.app->InNightSession() ? 1 : 0;
  AddElement(nightLabel_);
  // Its picture: 16 x 16 points just left of the label, in the label's colour.
  const RECT pictureRect{night.x - Px(14), night.y, night.x - Px(14) + Px(16), night.y + Px(16)};
  // The picture is asked for at the rectangle's exact pixel size, so it need not be scaled when
  // drawn. It starts 14 points left of the label and is 16 wide, so its last 2 points or so reach
  // under the label's start.
  nightPicture = std::make_shared<DEConstODBitmap>(
      pictureRect, nbui::pictures::NightTradingPic::Cached(GraphicsUnits::ToArgb(nightColour), 0.3, true,
                                                            pictureRect.right - pictureRect.left,
                                                            pictureRect.bottom - pictureRect.top));
  // The picture has no state of its own; it copies the label's here and in ShowNightSession, so
  // the two appear and vanish together.
  nightPicture->visible = nightLabel_->visible;
  AddElement(nightPicture);

  // "Laptop Mode": made once, hidden by every Create (showing the laptop page shows it); at
  // lf's first text rectangle, 15 points in, in its first font.
  if (!laptopLabel_)
    laptopLabel_ = std::make_shared<DEText>("Laptop Mode", POINT{lf.text1.left + Px(15), lf.text1.top},
                                            Font(lf.font1Face, lf.font1Size), labelColour);
  laptopLabel_->visible = 0;
  AddElement(laptopLabel_);
  // These elements outlive the ClearElements above. On the first call the containers are still
  // empty, and CreateMainWindow fills them afterwards.
  for (const auto& m : modifierLabels_) AddElement(m);
  for (const auto& [id, element] : captionButtonPictures) AddElement(element);
  if (menuBarElement_) AddElement(menuBarElement_);
  // Detached first, because on a repeated Create the buttons are already attached to the frame.
  for (const auto& b : captionClickButtons) {
    b->Detach();
    b->AttachTo(this);
  }

  // The fields strip: its Layouts after the palette, their windows once the frame has one.
  if (GetSafeHwnd()) BuildStatusFields(layoutFrame_);

  DoRefreshColor();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  return true;
}

// Takes the old labels out of the element list before dropping them, so it can be called again
// after a change of colours or of the forced modifiers.
void QVFrameWnd::BuildModifierLabels() {
  for (const auto& m : modifierLabels_) RemoveElement(m);
  modifierLabels_.clear();
  QVConfig* config = Config();
  // Bit 0 stands for SHIFT, bit 1 for CTRL and bit 2 for ALT, the order of the labels array below.
  // Without a configuration none is lit.
  const uint32_t bits = config ? config->Trading().ForcedModifiers.value : 0u;
  // The appearance's first colour is its text colour, its second the frame colour.
  const COLORREF first = caption_.style.text, second = caption_.style.frame;
  // Both colours are stored in members because LightModifierLabel needs them later; they must be
  // set before the loop below calls it.
  modifierFace_ = InterpolateColor(0.5, 0x000000, InterpolateColor(0.24, first, second));
  modifierText_ = first;
  // One rounded face for the three.
  auto face = std::make_shared<RoundRect>(165, DpiPoints::ToPixelsExact(2), modifierFace_,
                                          InterpolateColor(0.9, first, second), DpiPoints::ToPixelsExact(0.875));
  const struct {
    const char* text;
    double x;
  } labels[] = {{"SHIFT", 806}, {"CTRL", 835}, {"ALT", 865}};
  for (int i = 0; i < 3; ++i) {
    auto label = std::make_shared<ClickText>(labels[i].text, DpiRect::ToPixels(labels[i].x, 6, labels[i].x + 22, 16),
                                             Font(caption_.face, Px(8)), modifierText_, ClickText::InvalidateOnly());
    label->flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // One picture for all three states: the face does not change under the mouse or while pressed,
    // and only the text shows whether the key is forced.
    label->normalPicture = label->hotPicture = label->pressedPicture = face;
    // With bits = 5, binary 101, the shifts give 1, 0, 1: SHIFT and ALT are lit and CTRL is
    // dimmed.
    LightModifierLabel(*label, (bits >> i) & 1u);
    modifierLabels_.push_back(label);
    AddElement(label);
  }
}

void QVFrameWnd::LightModifierLabel(ClickText& label, bool lit) {
  // Unlit, the label stays in its place, its text dimmed toward its face.
  ClickTextHighlighter(modifierText_, modifierFace_, &label).SetHighlighted(lit);
}

// The finished menu reads Restore, Move, Minimize, separator, Config, Palette, separator, Upload
// All Usage Files, separator, Close. Destroying the old menu first lets the method run again.
void QVFrameWnd::BuildSystemMenu() {
  systemMenu_.DestroyMenu();
  systemMenu_.CreatePopupMenu();
  systemMenu_.AppendMenu(MF_STRING, SC_RESTORE, "Restore");
  systemMenu_.AppendMenu(MF_STRING, SC_MOVE, "Move");
  systemMenu_.AppendMenu(MF_STRING, SC_SIZE, "Size");
  systemMenu_.AppendMenu(MF_STRING, SC_MINIMIZE, "Minimize");
  systemMenu_.AppendMenu(MF_STRING, SC_MAXIMIZE, "Maximize");
  systemMenu_.AppendMenu(MF_SEPARATOR);
  systemMenu_.AppendMenu(MF_STRING, SC_CLOSE, "Close");
  // The frame's own items go in before the close item's separator.
  QVConfig* config = Config();
  // Without a configuration there is no right to consult, and the item is offered.
  const bool palette = !config || config->Rights().UserRightsPalette.value;
  // Positions 0 to 4 are Restore to Maximize and 5 is the separator before Close. Each insertion
  // pushes that separator down by one, and at++ keeps the new items in the order written, with or
  // without Palette.
  UINT at = 5;
  systemMenu_.InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
  systemMenu_.InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdConfig, "Config");
  if (palette) systemMenu_.InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdPalette, "Palette");
  systemMenu_.InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
  systemMenu_.InsertMenu(at++, MF_BYPOSITION | MF_STRING, kCmdUploadUsage, "Upload All Usage Files");
  // Removed last and by command: taking these two out earlier would shift the positions the
  // insertions above count on.
  systemMenu_.RemoveMenu(SC_SIZE, MF_BYCOMMAND);
  systemMenu_.RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
}

// Fills captionButtons_, the rectangles HitTest treats as clickable, and captionButtonPictures,
// the elements painted on them. The code after the style check is for the classic caption only and
// needs the layout's width.
void QVFrameWnd::BuildCaptionButtons() {
  systemIconRect_ = DpiRect::ToPixels(5, 5, 21, 21);
  captionButtons_.clear();
  // Elements leave the frame's list before the map forgets them; otherwise the old pictures would
  // go on being painted under the new ones.
  for (const auto& [id, element] : captionButtonPictures) RemoveElement(element);
  captionButtonPictures.clear();
  BuildNewCaptionButtons();
  if (UiStyle() != 0 || !layoutFrame_) return;
  // The classic caption's buttons: close, minimize, configuration, palette, column moving.
  const int32_t w = layoutFrame_->frameWidth + Px(16);
  const std::pair<UINT, int32_t> lefts[] = {{SC_CLOSE, w - Px(32)},      {SC_MINIMIZE, w - Px(48)},
                                            {kCmdConfig, w - Px(71)},    {kCmdPalette, w - Px(86)},
                                            {kCmdMoveColumns, layoutFrame_->frameWidth - Px(101)}};
  // For a frameWidth of 1000 at one pixel a point, w is 1016 and the left edges are 984 for close,
  // 968 for minimize, 945 for configuration, 930 for palette and 899 for column moving, each
  // button being 12 wide.
  for (const auto& [id, left] : lefts) captionButtons_[id] = RECT{left, Px(5), left + Px(12), Px(17)};
  systemIconRect_ = DpiRect::ToPixels(5, 5, 17, 17);
  // Their pictures, drawn plainly in the title's colour, each at its button's size.
  const GraphicsUnits::argb_color colour = GraphicsUnits::ToArgb(kTitleColour);
  const std::map<UINT, std::shared_ptr<nbui::draw::BitmapBits>> pictures = {
      {SC_CLOSE, std::make_shared<nbui::pictures::ClosePic>(colour, 0.5)},
      {SC_MINIMIZE, std::make_shared<nbui::pictures::MinimizePic>(colour)},
      {kCmdConfig, std::make_shared<nbui::pictures::ConfigPic>(colour)},
      {kCmdPalette, std::make_shared<FrameButtonPic>(FrameButtonPic::kPalette, colour)},
      {kCmdMoveColumns,
       std::make_shared<FrameButtonPic>(FrameButtonPic::kMoveColumns, colour)}};
  // Their bevelled faces first (id 0 sorts first), the pictures over them.
  captionButtonPictures[0] = MakeClassicButtonFaces();
  AddElement(captionButtonPictures[0]);
  for (const auto& [id, picture] : pictures) {
    // Every id in pictures must also stand in lefts above: the lookup by [] would otherwise add an
    // empty rectangle to captionButtons_.
    auto element = std::make_shared<DEODBitmap>(captionButtons_[id], picture);
    captionButtonPictures[id] = element;
    AddElement(element);
  }
}

LRESULT QVFrameWnd::ShowSystemMenu(POINT screen) {
  const UINT chosen = static_cast<UINT>(systemMenu_.TrackPopupMenu(
      TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_RECURSE, screen.x, screen.y, this));
  // Zero means the menu was closed without a choice.
  if (chosen == 0) return 0;
  // Posted: the chosen item runs once the click that opened the menu is done with.
  PostMessage(WM_SYSCOMMAND, chosen, MAKELPARAM(screen.x, screen.y));
  return 0;
}

// The frame's own items are matched on the whole id and passed on as WM_COMMAND. Only then is the
// id masked, because Windows uses the low four bits of a system command for itself.
void QVFrameWnd::OnSysCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case kCmdConfig:
    case kCmdPalette:
    case kCmdUploadUsage:
      PostMessage(WM_COMMAND, id, 0);
      return;
    default:
      break;
  }
  switch (id & 0xFFF0) {
    case SC_MINIMIZE:
      ShowWindow(SW_SHOWMINIMIZED);
      return;
    case SC_SIZE:
      if (HIWORD(lParam) != 0) return;  // a size with a mouse position: the frame keeps its size
      break;
    case SC_CLOSE:
      // Returning here keeps the default handling, which would send WM_CLOSE, from running as
      // well: closing goes through the exit command.
      SendMessage(WM_COMMAND, kCmdExit, 0);
      return;
    default:
      break;
  }
  // The id goes on unmasked, since the default handling reads the low bits too.
  CWnd::WindowProc(WM_SYSCOMMAND, id, lParam);
}

// The frame's own handlers come first, then its visible direct children. The loop does not stop at
// a child that takes the command, so TRUE after it means that some child was offered the command,
// not that one handled it.
BOOL QVFrameWnd::OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A child may hand an unhandled command back to its parent. While the flag is set the frame
  // declines at once, which prevents endless recursion.
  if (g_routingToChildren) return FALSE;
  if (CWnd::OnCmdMsg(message, nID, nCode, wParam, lParam, pResult)) return TRUE;
  g_routingToChildren = true;
  bool offered = false;
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    if (!(child->GetStyle() & WS_VISIBLE)) continue;
    child->OnCmdMsg(message, nID, nCode, wParam, lParam, pResult);
    offered = true;
  }
  g_routingToChildren = false;
  return offered ? TRUE : FALSE;
}

// Only the newer styles have this menu, and only strictly between 24 and 62 points from the top.
void QVFrameWnd::OnRButtonDown(UINT, POINT point) {
  if (UiStyle() == 0 || point.y <= Px(24) || point.y >= Px(62)) return;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kCmdSettings, "Settings...");
  POINT screen = point;
  ClientToScreen(&screen);
  // Without TPM_RETURNCMD the choice arrives at this frame as a WM_COMMAND. The call returns once
  // the menu is closed, so the local CMenu lives long enough.
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void QVFrameWnd::DoRefreshColor() {
  // The account windows read their colours as they paint; the clocks resolve theirs again.
  for (CWnd* w : accountWindows_)
    if (w && w->GetSafeHwnd()) w->Invalidate(FALSE);
  std::vector<std::shared_ptr<WindowSlot>> clocks;
  QVWnd::ListWindowsOfKind(nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag(), clocks);
  for (const auto& slot : clocks) {
    auto* clock = dynamic_cast<QVTimeWnd*>(slot->window);
    if (!clock || !clock->GetSafeHwnd()) continue;
    clock->LoadColors();
    clock->InvalidateClient();
  }
}

// Repaints just the account windows for which HiddenBy answers true to the given flags; entries
// that are null, of another class or without a handle are passed over. Note that HiddenBy is given
// pnl first and counts second.
void QVFrameWnd::RedrawAccountWindows(bool counts, bool pnl) {
  for (CWnd* w : accountWindows_) {
    auto* field = dynamic_cast<NBAccountWnd*>(w);
    if (field && w->GetSafeHwnd() && field->HiddenBy(pnl, counts)) w->Invalidate(FALSE);
  }
}

void QVFrameWnd::InstallAccountWindowHooks() {
  QVConfig* config = Config();
  if (!config) return;
  // The callback is kept by the configuration, not by the frame, hence the liveness token. It sits
  // on the configuration current at the time of this call.
  config->NeighbourHooks().redrawAccountWindows = [this, alive = AliveToken()](bool counts, bool pnl) {
    if (!alive.expired()) RedrawAccountWindows(counts, pnl);
  };
}

// Besides entering the set, the window is brought to the mode now in force, so one opened while
// columns are being moved takes part at once. It also remembers the frame and its liveness token
// for leaving later.
void JoinColumnMoveSet(ColumnMoveWindow* window, const WindowContext& context) {
  QVFrameWnd* frame = QVFrameWnd::Of(context);
  if (!frame || !window) return;
  frame->AddColumnMoveWindow(window);
  window->joined_ = frame;
  window->joinedAlive_ = frame->AliveToken();
  window->SetColumnMoving(frame->ColumnMoveMode());
}

void LeaveColumnMoveSet(ColumnMoveWindow* window) {
  if (!window || !window->joined_) return;
  // The frame may have gone before the window, so joined_ is followed only while the token is
  // alive. Clearing it afterwards makes a second call harmless.
  if (!window->joinedAlive_.expired()) window->joined_->RemoveColumnMoveWindow(window);
  window->joined_ = nullptr;
}

// Setting the mode already in force does nothing. SetColumnMoving must not make a window join or
// leave, as the loop is walking the set itself.
void QVFrameWnd::SetColumnMoveMode(bool on) {
  if (columnMoving_ == on) return;
  columnMoving_ = on;
  for (ColumnMoveWindow* w : columnMoveWindows_) w->SetColumnMoving(on);
  auto it = captionButtons_.find(kCmdMoveColumns);
  if (it != captionButtons_.end() && GetSafeHwnd()) CWnd::InvalidateRect(&it->second, FALSE);
}

// Searches the detached frames only, by the exact type name of the hosted window's Layout; the
// strip's own fields are not looked at.
bool QVFrameWnd::HasWindowOfType(const std::string& name) const {
  for (QVDetachedFrame* f : frames_) {
    QVBaseWnd* hosted = f->Hosted();
    std::shared_ptr<Layout> layout = hosted ? hosted->GetLayout() : nullptr;
    if (layout && layout->windowTypeName == name) return true;
  }
  return false;
}

// Shifts the detached frames by the distance between the main frame's new position and the last
// one applied. From (100, 100) to (130, 90) the offset is (30, -10), and a frame at (500, 300)
// goes to (530, 290). Holding Ctrl leaves them where they are.
void QVFrameWnd::MoveFramesWithMain() {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const int dx = mainPosition_.x - lastAppliedPosition_.x, dy = mainPosition_.y - lastAppliedPosition_.y;
  if (!ctrl && (dx != 0 || dy != 0)) {
    for (QVDetachedFrame* f : frames_) {
      if (!f->GetSafeHwnd()) continue;
      QVBaseWnd* hosted = f->Hosted();
      const bool bounded = hosted && (hosted->GetMaxTrackSize().cx < 0x7FFF || hosted->GetMaxTrackSize().cy < 0x7FFF);
      // A frame with showState 1 stays put when its hosted window limits its width or height below
      // 0x7FFF; the others move.
      if (f->Impl().showState == 1 && bounded) continue;
      CRect r;
      f->GetWindowRect(&r);
      r.OffsetRect(dx, dy);
      f->MoveWindow(&r, TRUE);
      // The positions remembered for each page shift as well, or turning to another page would
      // bring the frame back to where it stood before the move. A rectangle with neither width nor
      // height is left untouched.
      if (f->UsesPagePlacement())
        for (auto& [page, placement] : f->Impl().pages)
          if (placement.right != placement.left || placement.bottom != placement.top)
            placement = RECT{placement.left + dx, placement.top + dy, placement.right + dx, placement.bottom + dy};
    }
  }
  // Updated even when Ctrl kept the frames still, so the skipped distance is not made up on the
  // next move.
  lastAppliedPosition_ = mainPosition_;
}

// Runs before the window moves, so writing to wp changes where it will land. Snapping comes first
// and the screen check second, which gives the screen check the last word. Only the corner is
// written back, never the size.
void QVFrameWnd::OnWindowPosChanging(WINDOWPOS& wp) {
  if (wp.flags & SWP_NOMOVE) return;
  CRect current;
  GetWindowRect(&current);
  // With SWP_NOSIZE the cx and cy in wp carry no meaning, so the present size is used.
  const int cx = (wp.flags & SWP_NOSIZE) ? current.Width() : wp.cx;
  const int cy = (wp.flags & SWP_NOSIZE) ? current.Height() : wp.cy;
  RECT proposed{wp.x, wp.y, wp.x + cx, wp.y + cy};
  RECT r = proposed;
  if (env_.snapRect) r = env_.snapRect(this, r, GetKeyState(VK_CONTROL) < 0);
  r = QVScreen::Instance()->PlaceRect(r, QVScreen::kKeepUnlessHidden);
  if (r.left != proposed.left || r.top != proposed.top) {
    wp.x = r.left;
    wp.y = r.top;
  }
  // Recorded from wp after the corrections, so that the detached frames follow the snapped
  // position and not the raw mouse movement.
  mainPosition_ = savedPosition_ = POINT{wp.x, wp.y};
  MoveFramesWithMain();
}

// HTCAPTION lets the system drag the window, and HTCLIENT sends the click to the frame. The button
// rectangles are in client coordinates but are tested against a point relative to the window,
// which relies on the client area starting at the window's corner.
LRESULT QVFrameWnd::HitTest(POINT screen) {
  CRect window;
  GetWindowRect(&window);
  if (!window.PtInRect(screen)) return HTNOWHERE;
  const POINT p{screen.x - window.left, screen.y - window.top};
  if (p.y >= Px(kCaptionPoints) || CRect(systemIconRect_).PtInRect(p)) return HTCLIENT;
  for (const auto& [id, r] : captionButtons_)
    if (CRect(r).PtInRect(p)) return HTCLIENT;
  return HTCAPTION;
}

void QVFrameWnd::OnExitCommand() {
  // The question works on a copy: when the user declines, exitFlags keeps its old value. Without a
  // confirmExit callback the program ends unasked.
  uint16_t flags = exitFlags;
  if (env_.confirmExit && !env_.confirmExit(flags)) return;
  exitFlags = flags;
  TerminateNB(kTerminating);
}

// Copies the part of the caption band behind a child window into that window's canvas. An area of
// (0, 0, 59, 12) with its origin at client point (910, 5) becomes (910, 5, 969, 17) in the frame.
// Other elements of the frame are not drawn.
void QVFrameWnd::PaintBackgroundUnder(nbui::draw::Canvas& canvas, POINT screenTopLeft) {
  if (!captionBand_ || !GetSafeHwnd()) return;
  POINT at = screenTopLeft;
  ScreenToClient(&at);
  const RECT area = canvas.GetRect();
  const RECT inFrame{area.left + at.x, area.top + at.y, area.right + at.x, area.bottom + at.y};
  // Made in the frame's coordinates, so that the band can draw itself at its usual place.
  nbui::draw::Canvas under(inFrame);
  under.GetView().FillRect(inFrame, 0);  // pooled buffers keep old pixels
  captionBand_->Draw(under);
  canvas.GetView().CopyFrom(area.left, area.top, under.GetView(), inFrame);
}

void QVFrameWnd::PaintFrame() {
  CPaintDC dc(this);
  const RECT client = nbui::draw::WindowService::GetClientRect();
  CRect r;
  // Nothing to draw, yet the paint is still settled: CPaintDC validates the update region when it
  // goes out of scope.
  if (!r.IntersectRect(&dc.m_ps.rcPaint, &client)) return;
  nbui::draw::Canvas canvas(r);
  PaintContent(canvas);
  CanvasDC source(canvas.Target());
  // The canvas covers only r, so its bitmap begins at (0, 0) while the target begins at r's
  // corner. Composing off screen and copying once avoids flicker.
  dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, source.Dc(), 0, 0, SRCCOPY);
}

// Time in units of 100 nanoseconds, so one second is 10,000,000. A steady clock is used because a
// change of the system time must not lengthen or cut a timed message. The steadyNow callback, when
// set, replaces it.
int64_t QVFrameWnd::SteadyNow() const {
  if (steadyNow) return steadyNow();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count() /
         100;
}

void QVFrameWnd::SetStandingMessage(const std::string& text) {
  standingMessage_ = text;
  // A deadline of 0 means no timed message is running. During one the text is only stored, and
  // OnMessageTimer shows it at the end.
  if (timedDeadline_ == 0 && messageLine_) {
    messageLine_->text = text;
    if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  }
}

void QVFrameWnd::ShowLineText(const std::string& line) {
  // A timed message's own line is not the one to come back to after it.
  if (!showingTimed_) standingMessage_ = line;
  if (messageLine_) messageLine_->text = line;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// Another timed message replaces the running one's deadline and timer, while the standing message
// underneath is kept.
void QVFrameWnd::ShowTimedMessage(const std::string& text, uint32_t seconds) {
  timedMessage_ = text;
  timedDeadline_ = SteadyNow() + static_cast<int64_t>(seconds) * plat::kTicksPerSecond;
  if (GetSafeHwnd()) SetTimer(kTimerMessage, seconds * 1000);
  // Raised only around ShowMessage, so that a ShowLineText reached from it does not store the
  // timed text as the standing message.
  showingTimed_ = true;
  ShowMessage(text);
  showingTimed_ = false;
}

void QVFrameWnd::OnMessageTimer() {
  if (timedDeadline_ == 0) return;  // the timed message has already ended
  const int64_t left = timedDeadline_ - SteadyNow();
  // The rest is rounded up to whole milliseconds: 15,001 ticks at 10,000 a millisecond give 2, not
  // 1. Rounding down would wake the timer too early again, and with less than a millisecond left
  // would ask for 0.
  if (left > 0) {
    // Early: wait out what remains.
    SetTimer(kTimerMessage, static_cast<UINT>((left + plat::kTicksPerMs - 1) / plat::kTicksPerMs));
    return;
  }
  KillTimer(kTimerMessage);
  timedMessage_.clear();
  timedDeadline_ = 0;
  // The message that stood before the timed one comes back.
  if (messageLine_) messageLine_->text = standingMessage_;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// Asks the application again and updates label and picture together; without an application both
// are hidden.
void QVFrameWnd::ShowNightSession() {
  if (nightLabel_) nightLabel_->visible = env_.app && env_.app->InNightSession() ? 1 : 0;
  if (nightPicture && nightLabel_) nightPicture->visible = nightLabel_->visible;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

}  // namespace nbui::frame
