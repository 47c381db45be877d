/*
 * Draws the test window's content in two layers, a plain fill and a gallery of picture cells.
 * ApplyDisplay brings a client rectangle and a style: the rectangle sets the cell size, the style
 * decides which elements exist, and LayoutCells then places them. A pointer move enters through
 * SignalMouseMove and reaches the gray box as a posted ApplyMouse call. SetupLayers has to run
 * first, since until then both layer getters answer null and these calls find no layer to change.
 * The two shared locks guard just the layer pointers, not the layers' contents.
 */
#include "ui/frame/main/QVTestWnd2OffDraw.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "runtime/DpiPoints.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/pictures/CheckmarkPic.h"
#include "ui/pictures/LaptopPic.h"
#include "ui/pictures/PlusPic.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/RoundRect.h"
#include "ui/pictures/SunglassesPic.h"
#include "ui/pictures/TestPic.h"
#include "ui/pictures/WindowBorderPic.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/base/LinkPic.h"
#include "ui/frame/base/MaximizePic.h"
#include "ui/frame/base/PinPic.h"
#include "ui/frame/base/RestorePic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using nbconfig::AChartStyle;
using nbconfig::ColumnedStyle;
using nbconfig::OEUIStyle;
using nbconfig::StyleSpec;
namespace accountstyle = nbconfig::accountstyle;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::draw::DELayer;
using nbui::draw::DEODBitmap;
using nbui::draw::MakeLayer;
using nbui::draw::OffDraw;
using nbrt::StrandPtr;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;
using nbrt::MakeRect;
using nbrt::RectHeight;

using nbui::draw::BitmapBits;
using Picture = std::shared_ptr<BitmapBits>;
using Cell = QVTestWnd2OffDraw::PicLayer::Cell;

namespace {

int32_t P(double points) { return DpiPoints::ToPixelsCached(points); }

// The mask drops the high byte of the COLORREF, so whatever a style colour carries there does not
// reach the conversion.
GraphicsUnits::argb_color Opaque(COLORREF c) { return GraphicsUnits::ToArgb(c & 0xFFFFFF); }

// Selects what lies in a cell before its picture: the shared window border, a filled background,
// or nothing.
enum class First { none, frame, background };

struct CellSpec {
  First first;
  COLORREF background;
  Picture picture;
};

}  // namespace

// The P(150) is what LayoutCells leaves free of cells: P(110) above the first row and four gaps of
// P(10). Where P(n) is n, a height of 650 gives (650 - 150) / 5 = 100, and a height of 0 gives
// -30, which is raised to 12.
int32_t GalleryCellSize(int32_t clientHeight) {
  return std::min(P(1000), std::max(P(12), (clientHeight - P(150)) / 5));
}

// SetStyle rebuilds the gallery only when this answers false, so a style part that affects the
// pictures but is not compared here would leave the old ones on show.
bool QVTestWnd2OffDraw::StyleParam::operator==(const StyleParam& o) const {
  return uiStyle == o.uiStyle && AChartStyle::Equals(style.chart, o.style.chart) &&
         OEUIStyle::Equals(style.orderEntry, o.style.orderEntry) &&
         ColumnedStyle::Equals(style.columned, o.style.columned) && accountstyle::Equals(style.account, o.style.account);
}

std::vector<Cell> MakeGalleryCells(const QVTestWnd2OffDraw::StyleParam& param,
                                   const std::shared_ptr<DEODBitmap>& grayBox) {
  const StyleSpec& s = param.style;
  const auto theme = [&](uint32_t id) { return static_cast<COLORREF>(s.GetColor(id)); };
  // These three stay COLORREF for the backgrounds and for pictures that take one, and go through
  // Opaque where ARGB is needed; c30 below is already ARGB.
  const COLORREF c2C = theme(0x100002C), c1F = theme(0x100001F), c20 = theme(0x1000020);
  const GraphicsUnits::argb_color c30 = Opaque(theme(0x1000030));

  const double dpi = GetScreenDpi();
  // One border picture serves every framed cell, so a change to it shows in all of them. Its sizes
  // follow the screen: at 96 dpi the border is 3 wide, the caption 2 high and the gradient 64
  // high.
  auto border = std::make_shared<nbui::pictures::WindowBorderPic>(0, 0, 0, 0, 0, 0, 0, 0, 0);
  border->borderWidth = dpi / 32;
  border->captionHeight = dpi / 48;
  border->gradientHeight = 64 * dpi / 96;
  border->cornerRadius = 0;
  border->captionColour = Opaque(theme(0x100002D));
  border->lightBorder = Opaque(theme(0x100002E));
  border->darkBorder = Opaque(theme(0x100002F));
  border->captionTop = GraphicsUnits::BlendRgb(0.15, Opaque(theme(0x100002D)), 0xFF000000u);
  border->flatBody = Opaque(theme(0x1000002));
  border->outsideColour = 0;

  // Pictures by name; those not drawn yet show as named placeholders.
  const auto named = [](const char* name) -> Picture { return MakeNamedPic(name); };
  // The order of the add calls is the order on screen: LayoutCells puts entry i in row i % 5 and
  // column i / 5. An entry inserted in the middle moves all later ones, the gray box at index 16
  // (row 1, column 3) included.
  std::vector<CellSpec> specs;
  // The background colour is read only for First::background; the 0 given with the other two kinds
  // has no effect.
  const auto add = [&](First f, COLORREF bg, Picture p) { specs.push_back({f, bg, std::move(p)}); };
  add(First::frame, 0, std::make_shared<nbui::pictures::ConfigPic>(c30));
  add(First::frame, 0, std::make_shared<nbui::pictures::ClosePic>(c30, 0.5));
  add(First::frame, 0, std::make_shared<MaximizePic>(c30));
  add(First::frame, 0, std::make_shared<nbui::pictures::MinimizePic>(c30));
  add(First::frame, 0, std::make_shared<RestorePic>(c30));
  add(First::none, 0, std::make_shared<PinPic>(c30, false));
  add(First::none, 0, std::make_shared<PinPic>(c30, true));
  add(First::none, 0, named("IndicatorPic"));
  // The exclamation and question signs of the controls.
  for (Picture& sign : nbui::controls::GallerySignPictures()) add(First::none, 0, std::move(sign));
  add(First::background, c1F, std::make_shared<nbui::pictures::CheckmarkPic>(Opaque(c20), 0.5));
  add(First::background, c2C, named("RankDailyPic(0.6)"));
  add(First::background, c2C, named("RankHighestPic(3, 1, 1)"));
  add(First::background, c2C, named("RankAnalystPic(0.75, true, true)"));
  add(First::background, c2C, nullptr);  // the gray box
  add(First::background, c1F, std::make_shared<nbui::pictures::PlusPic>(Opaque(c20), 0.5));
  add(First::background, c1F, std::make_shared<nbui::pictures::LaptopPic>(c20, 0.6));
  add(First::background, c1F, std::make_shared<nbui::pictures::DesktopPic>(c20, 0.5));
  for (const char* name : {"OrderImbalancesPic", "RNFPic", "TimeAndSalesPic(true)", "ColumnedPic", "BlockTradesPic",
                           "AlertsPic", "ChartPic", "BooksPic", "HotButtonsPic", "VexscanPic", "AccountPic", "ChainPic",
                           "L2Pic", "NewGroupPic", "OrderEntryPic(0)", "OrderEntryPic(1)", "OrderEntryPic(2)", "OrderEntryPic(3)",
                           "ShortRequestPic", "PositionsPic", "NewsPic", "TickerAlertPic", "MessagesPic"})
    add(First::background, c2C, named(name));
  add(First::background, 0xFFFFFF, std::make_shared<LinkPic>(1, 0, 0xFFFFFF, 0xFF0000));
  add(First::background, RGB(255, 202, 0), std::make_shared<nbui::pictures::TestPic>());
  add(First::background, c2C, named("FundamentalsPic"));
  add(First::background, 0xFFFFFF, named("NimbrelNPic"));
  add(First::background, RGB(64, 64, 64), named("QZWPic"));
  for (const char* name : {"MostActivePic", "HTMLPic", "CAAccurateAccountsPic(true)", "CAAccurateAccountsPic(false)",
                           "CASentimentOdometerPic", "CAIntradaySentimentPic", "CATopBot10SentimentPic(true)",
                           "CATopBot10SentimentPic(false)", "CASentimentTopicsPic", "CAEarningsWatcherPic",
                           "HaltedSymbolsPic", "HaltedSymbolsPic(0x000000, 0x808080, 1)"})
    add(First::background, c2C, named(name));
  add(First::frame, 0, std::make_shared<nbui::pictures::SunglassesPic>(theme(0x1000030)));
  add(First::background, c2C,
      std::make_shared<nbui::draw::RoundRect>(255, 10.0, theme(0x100001B), theme(0x1000007), 0.875));
  add(First::frame, 0, named("TestingPic(0)"));
  add(First::frame, 0, named("TestingPic(1)"));
  // The overnight marks in the style's own colour.
  add(First::frame, 0, std::make_shared<nbui::pictures::NightTradingPic>(Opaque(theme(0x1000007)), 0.4, true));
  add(First::frame, 0, std::make_shared<nbui::pictures::NightTradingPic>(Opaque(theme(0x1000007)), 0.4, false));
  add(First::background, c2C, named("VerolithPic"));
  add(First::background, theme(0x100002C), named("AIChatPic"));

  std::vector<Cell> cells;
  cells.reserve(specs.size());
  for (CellSpec& spec : specs) {
    Cell cell;
    // The first element goes into the cell ahead of the picture, and SetStyle adds elements to the
    // layer in this same order. Rectangles stay empty until LayoutCells places them.
    if (spec.first == First::frame) cell.push_back(std::make_shared<DEODBitmap>(RECT{}, border));
    if (spec.first == First::background) cell.push_back(std::make_shared<DEBackground>(RECT{}, spec.background));
    // A null picture stands for the caller's gray box element, which is shared and not made anew.
    // Only one entry may be null: a second would put the same element into two cells, and the
    // later Place would win.
    if (spec.picture)
      cell.push_back(std::make_shared<DEODBitmap>(RECT{}, std::move(spec.picture)));
    else
      cell.push_back(grayBox);
    cells.push_back(std::move(cell));
  }
  return cells;
}

// The element is built from the picture, which works because grayBoxPicture is declared before
// grayBoxElement in the class; members are initialised in declaration order. Both live as long as
// the layer and so outlast style changes.
QVTestWnd2OffDraw::PicLayer::PicLayer(OffDraw& owner)
    : DELayer(owner),
      grayBoxPicture(std::make_shared<nbui::pictures::GrayBoxPic>()),
      grayBoxElement(std::make_shared<DEODBitmap>(RECT{}, grayBoxPicture)) {}

void QVTestWnd2OffDraw::PicLayer::SetClientRect(std::shared_ptr<const RECT> rect) {
  if (!rect) return;
  // Placement depends on the height alone, through the cell size, so a change of width or a height
  // that gives the same size moves nothing. The new rectangle is kept either way.
  const bool changed = !clientRect || GalleryCellSize(RectHeight(*clientRect)) != GalleryCellSize(RectHeight(*rect));
  clientRect = std::move(rect);
  if (changed) LayoutCells();
}

void QVTestWnd2OffDraw::PicLayer::SetStyle(std::shared_ptr<const StyleParam> next) {
  if (!next) return;
  // Compared before the pointer is replaced. An equal style still takes the old one's place, but
  // the elements are left alone.
  const bool changed = !style || !(*style == *next);
  style = std::move(next);
  if (!changed) return;
  // The old elements must leave the layer before the list is cleared, as the list is what tells
  // which ones to remove. The gray box is removed too and comes back with the new cells, its
  // picture and angles unchanged.
  for (const Cell& cell : cells)
    for (const auto& e : cell) RemoveElement(e);
  if (logoElement) RemoveElement(logoElement);
  cells.clear();
  // The product logo, framed, on white.
  logoPicture = std::make_shared<nbui::pictures::NimbrelLogoPic>(false, true, true, 0xFFFFFFFFu, 0xFF20184Bu,
                                                                  0xFFE7D72Du, 0xFF7F93A8u);
  logoElement = std::make_shared<DEODBitmap>(RECT{}, logoPicture);
  cells = MakeGalleryCells(*style, grayBoxElement);
  for (const Cell& cell : cells)
    for (const auto& e : cell) AddElement(e);
  AddElement(logoElement);
  // Needed even when the client rectangle is the same, because the new elements still have empty
  // rectangles.
  LayoutCells();
}

void QVTestWnd2OffDraw::PicLayer::LayoutCells() {
  // Before the first rectangle arrives the cells get the smallest size.
  const int32_t s = clientRect ? GalleryCellSize(RectHeight(*clientRect)) : GalleryCellSize(0);
  // Each slot is the next free place in its row. With P(n) equal to n and s = 100 the rows start
  // at 110, 220, 330, 440 and 550, and the last ends at 650, the client height that gives this
  // size.
  RECT slots[5];
  for (int i = 0; i < 5; ++i) {
    const int32_t top = P(110) + i * (s + P(10));
    slots[i] = RECT{10, top, 10 + s, top + s};
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    RECT& slot = slots[i % 5];
    // All elements of a cell share one rectangle, so the picture covers the same area as its frame
    // or background.
    for (const auto& e : cells[i]) e->Place(slot);
    slot.left += s + P(10);
    slot.right += s + P(10);
  }
  // The logo's width grows with the cell size in the ratio 200 to 57: s = 57 gives P(200), s = 114
  // twice that.
  if (logoElement) logoElement->Place(MakeRect(P(250), P(10), static_cast<int32_t>(int64_t{P(200)} * s / 57), s));
}

// Expects a non-null parameter, which SignalMouseMove ensures.
void QVTestWnd2OffDraw::PicLayer::ApplyMouse(std::shared_ptr<const MouseParam> next) {
  // A NaN angle never compares equal, so it counts as a change.
  const bool changed = !mouse || mouse->vertical != next->vertical || mouse->horizontal != next->horizontal;
  mouse = std::move(next);
  // Cleared before the picture is remade, and also when the angles are unchanged, so that the next
  // pointer move can be posted; left set, it would block all later moves.
  mousePending.store(0);
  if (!changed || !grayBoxElement) return;
  // The angles are set first so that Make works with them, at the size the element has now; then
  // just the box's own area is redrawn.
  grayBoxPicture->SetRotation(mouse->vertical, mouse->horizontal);
  grayBoxPicture->Make(grayBoxElement->width, grayBoxElement->height);
  owner->InvalidateRegion(grayBoxElement->Rect());
}

QVTestWnd2OffDraw::QVTestWnd2OffDraw(nbui::draw::WindowService* host, const StrandPtr& ownerStrand,
                                     const StrandPtr& drawStrand)
    : OffDraw(host, ownerStrand, drawStrand) {}

// Each lock is taken on its own and never inside the other, here and in SetupLayers, so there is
// no lock order to keep.
QVTestWnd2OffDraw::~QVTestWnd2OffDraw() {
  {
    std::unique_lock<std::shared_mutex> g(picLock_);
    picLayer_.reset();
  }
  std::unique_lock<std::shared_mutex> g(bgLock_);
  bgLayer_.reset();
}

// Answers a copy of the pointer, so the caller's layer stays alive after the lock is released,
// even if the member is replaced or reset.
std::shared_ptr<QVTestWnd2OffDraw::BGLayer> QVTestWnd2OffDraw::GetBGLayer() const {
  std::shared_lock<std::shared_mutex> g(bgLock_);
  return bgLayer_;
}

std::shared_ptr<QVTestWnd2OffDraw::PicLayer> QVTestWnd2OffDraw::GetPicLayer() const {
  std::shared_lock<std::shared_mutex> g(picLock_);
  return picLayer_;
}

void QVTestWnd2OffDraw::SetupLayers() {
  auto pic = MakeLayer<PicLayer>(*this, *this);
  auto bg = MakeLayer<BGLayer>(*this, COLORREF{0});
  // The former layers are held in locals declared outside the locked blocks, so their release
  // happens after the locks are gone.
  std::shared_ptr<PicLayer> oldPic;
  std::shared_ptr<BGLayer> oldBg;
  {
    std::unique_lock<std::shared_mutex> g(picLock_);
    oldPic = std::exchange(picLayer_, pic);
  }
  {
    std::unique_lock<std::shared_mutex> g(bgLock_);
    oldBg = std::exchange(bgLayer_, bg);
  }
  AddLayer(bg);
  AddLayer(pic);
}

void QVTestWnd2OffDraw::Relayout(RECT) {
  // The dirty rectangle is ignored; SetClientRect decides from the whole client area whether the
  // cells must move.
  if (auto pic = GetPicLayer()) pic->SetClientRect(std::make_shared<const RECT>(GetClientRect()));
}

// Either argument may be null, which leaves that part as it was.
void QVTestWnd2OffDraw::ApplyDisplay(std::shared_ptr<const StyleParam> style, std::shared_ptr<const RECT> rect) {
  if (auto bg = GetBGLayer(); bg && style) bg->colour = style->style.chart.background;
  if (auto pic = GetPicLayer()) {
    // The rectangle goes first, so that the layout at the end of SetStyle already uses the new
    // size.
    pic->SetClientRect(std::move(rect));
    pic->SetStyle(std::move(style));
  }
  InvalidateAll();
}

void QVTestWnd2OffDraw::SignalMouseMove(std::shared_ptr<const MouseParam> mouse) {
  std::shared_ptr<PicLayer> pic = GetPicLayer();
  // The exchange comes last on purpose: with no layer or no parameter the flag must stay clear,
  // since nothing would be posted to clear it. Moves that arrive while it is set are dropped, not
  // queued.
  if (!pic || !mouse || pic->mousePending.exchange(1) != 0) return;
  // The posted call holds the layer itself, so the layer outlives the wait on the strand.
  PostDraw([pic, mouse = std::move(mouse)]() mutable { pic->ApplyMouse(std::move(mouse)); });
}

}  // namespace nbui::frame
