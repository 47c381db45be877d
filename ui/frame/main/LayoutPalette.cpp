#include "ui/frame/main/LayoutPalette.h"

#include <cstring>

#include "ui/draw/DEBackground.h"
#include "ui/draw/DEBitmap.h"
#include "ui/frame/main/QVPaletteWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::draw::DEBitmap;
using nbui::draw::DEBorder;
using nbui::draw::DERepeatBitmap;
using nbui::draw::DisplayElement;
namespace nb_adt = nbcommon::nb_adt;

LayoutPalette::LayoutPalette() {
  windowKind = nb_adt::algebra_case<QVWnd, QVPaletteWnd>::Tag();
  creator = NewQVPaletteWnd;
}

std::shared_ptr<Layout> LayoutPalette::FindEntry(const std::string& name, int32_t* position) const {
  if (position) *position = 0;
  for (const auto& l : palette) {
    if (l->windowTypeName == name) return l;
    if (position) ++*position;
  }
  return nullptr;
}

std::shared_ptr<Layout> LayoutPalette::FindCreated(const std::string& name) const {
  for (const auto& l : created)
    if (l->windowTypeName == name) return l;
  return nullptr;
}

std::shared_ptr<Layout> LayoutPalette::FindNamed(const std::string& name) const {
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

std::shared_ptr<Layout> LayoutPalette::RegisterWindowType(const char* name, nbconfig::QVConfig* config,
                                                          const LayoutSession& session) {
  std::shared_ptr<Layout> l = FindCreated(name);
  if (!l) {
    l = CreateLayoutForType(name, config, session);
    if (!l) return nullptr;
    created.push_back(l);
  }
  byName[name] = l;
  return l;
}

std::shared_ptr<Layout> LayoutPalette::AddToPalette(const char* name, nbconfig::QVConfig* config,
                                                    const LayoutSession& session) {
  if (auto l = FindEntry(name)) return l;
  if (auto l = FindCreated(name)) {
    palette.push_back(l);
    return l;
  }
  auto l = CreateLayoutForType(name, config, session);
  if (l) {
    palette.push_back(l);
    created.push_back(l);
  }
  return l;
}

void FillPalette(LayoutPalette& p, const char* const* order, nbconfig::QVConfig* config,
                 const LayoutSession& session) {
  for (; *order; ++order) {
    const char* entry = *order;
    if (std::strncmp(entry, "add ", 4) == 0)
      p.AddToPalette(entry + 4, config, session);
    else
      p.RegisterWindowType(entry + 4, config, session);
  }
}

// clang-format off
const char* const LayoutFrame::kFirstPaletteOrder[] = {
    "reg Positions", "add Positions3", "add Account Summary", "reg Statistics", "reg Order Entry 2",
    "reg Order Entry 4", "reg Order Modification", "reg List Order Entry", "reg Complex Options Order Entry",
    "reg Positions2", "reg Order", "reg Ticker Alert", "add Ticker Alert 3", "add NB Chart", "reg Chart",
    "add Books", "add Halted Symbols", "add Order Imbalances", "add Block Trades", "add Options Most Active",
    "add Time && Sales", "reg Admin Messages", "reg Blotter", "reg Orders", "reg Messages", "reg HotButtons",
    "reg Trace", "reg Shortcuts", "reg Messages2", "add Messages3", "reg Watchlist2", "reg News2",
    "reg News Story", "reg News Cast", "reg Test-Base2", "reg Alerts", "reg Alerts2", "reg Ticker Alert 2",
    "reg Tetris", "reg Option Chain", "reg Options Quotes", "reg Mock Trade", nullptr};

const char* const LayoutFrame::kSecondPaletteOrder[] = {
    "reg Positions", "add Positions3", "add Account Summary", "reg Blotter", "reg Orders", "add Orders2",
    "reg New Group", "reg Gray Box", "reg Executions", "reg Order Entry 2", "reg Order Entry 4",
    "reg Complex Options Order Entry", "reg Order Modification", "reg List Order Entry", "reg Positions2",
    "reg Order", "reg Orders", "add Orders2", "reg TipRanks Daily Ratings", "reg TipRanks Highest Rated Stocks",
    "reg TipRanks Analyst Ratings", "reg Short Request", "reg Order Entry Popup", "reg Fundamentals",
    "reg HtmlTest", "reg HtmlTestLoggedIn", "reg BrowserTest", "reg SMA Top 10 Sentiment",
    "reg SMA Bottom 10 Sentiment", "reg SMA Sentiment Odometer", "reg SMA Sentiment Trend",
    "reg SMA Accurate Accounts - Long", "reg SMA Accurate Accounts - Short", "reg CA Earnings Watcher",
    "reg Verolith", "reg AIChat", "add Quotes", "add Quote2", "reg Ticker Alert", "add Ticker Alert 3",
    "add NB Chart", "reg Chart", "add Books", "add Halted Symbols", "add Order Imbalances", "add Block Trades",
    "add Options Most Active", "reg Watchlist", "add Watchlist3", "reg Statistics", "add Time && Sales",
    "reg Messages", "reg Risers and Fallers", "reg RisersAndFallers", "reg Vex Scan", "reg Option Time && Sales",
    "reg Admin Messages", "reg HotButtons", "reg Trace", "reg Shortcuts", "reg Messages2", "add Messages3",
    "reg Watchlist2", "reg News2", "reg News Story", "reg News Cast", "reg Test-Base2", "reg Merged",
    "reg Alerts", "reg Alerts2", "reg Ticker Alert 2", "reg Tetris", "reg Option Chain", "reg Options Quotes",
    "reg Mock Trade", nullptr};
// clang-format on

LayoutTimeIndex::LayoutTimeIndex() { InitTimeWndLayout(*this); }

void LayoutFrame::AddToLayer(int32_t layer, std::shared_ptr<DisplayElement> element, LayerMap& map) {
  map[layer].push_back(std::move(element));
}

void LayoutFrame::ComputeMetrics() {
  const int32_t a = LayoutPx(41), b = LayoutPx(18), c = LayoutPx(5);
  const int32_t m1 = b + a;
  const int32_t m2 = c + b + m1 + LayoutPx(228);
  const int32_t m3 = LayoutPx(228);
  const int32_t m4 = LayoutPx(220);
  const int32_t m5 = m2 + c + LayoutPx(220);
  const int32_t secondTop = LayoutPx(228) + m1 + c;
  frameWidth = LayoutPx(1024);
  frameHeight = LayoutPx(768);
  const int32_t m6 = frameHeight - m5;
  const int32_t m7 = a;
  metrics = {m1, m2, m3, m4, m5, m6, m7, a, b, c, secondTop};
}

namespace {
const DEBorder::PieceIds kPaletteBorder{1456, 0, 1457, 1458, 0, 1459, 1460, 1461, 0, 1462, 1463, 0};
const DEBorder::PieceIds kStripBorder{0, 0, 1289, 0, 0, 0, 0, 0, 0, 1291, 0, 0};

std::shared_ptr<LayoutPalette> MakePalette(bool second, const RECT& rect, const char* const* order,
                                           nbconfig::QVConfig* config, const LayoutSession& session) {
  auto p = std::make_shared<LayoutPalette>();
  p->secondPalette = second;
  p->controlId = 0;
  p->rect = rect;
  p->handlers.push_back(DEBorder::DEBorderPieces(rect, kPaletteBorder));
  FillPalette(*p, order, config, session);
  p->length1 = LayoutPx(10);
  p->length2 = LayoutPx(15);
  return p;
}

template <class F>
std::shared_ptr<F> Field(int32_t number, const RECT& r, COLORREF colour = 0) {
  auto f = std::make_shared<F>();
  f->controlId = 0;
  f->fontFace = "NBFont";
  f->fontSize = LayoutPx(15);
  f->fieldNumber = number;
  f->textColor = colour;
  f->rect = r;
  return f;
}
}  // namespace

LayoutFrame::LayoutFrame(nbconfig::QVConfig* config, const LayoutSession& session) {
  windowKind = QVFrameWndKind();
  creator = NewQVFrameWnd;
  stripLeft = LayoutPx(10);
  stripWidth = LayoutPx(1004);
  ComputeMetrics();
  title = "Nimbrel Trader";
  colorScheme = 1;
  background = 0;
  const int32_t stripTop = metrics[7], stripHeight = metrics[8], gap = metrics[9], secondTop = metrics[10];

  handlers.push_back(std::make_shared<DEBackground>(RECT{0, 0, frameWidth, frameHeight + gap}, 0));
  font1Face = "Arial";
  font1Size = LayoutPx(12);
  text1 = RECT{280, 4, 370, 17};
  font2Face = "Arial";
  font2Size = LayoutPx(12);
  text2 = RECT{283, 8, 1008, 33};
  font3Face = "NBFont";
  font3Size = LayoutPx(15);

  // First palette, a child of the frame.
  auto first =
      MakePalette(false, RECT{LayoutPx(10), LayoutPx(-44), LayoutPx(1014), 0}, kFirstPaletteOrder, config, session);
  first->area = RECT{964, 4, 996, 36};
  children.push_back(first);

  // First strip: background, border and the six fields.
  elementPositions[0] = static_cast<int64_t>(handlers.size());
  auto bg1 = std::make_shared<DEBackground>(RECT{stripLeft, stripTop, stripLeft + 1000, stripTop + stripHeight}, 0x6F806C);
  auto border1 = DEBorder::DEBorderPieces(RECT{stripLeft, stripTop, stripLeft + stripWidth, stripTop + stripHeight}, kStripBorder);
  for (auto e : {std::shared_ptr<DisplayElement>(bg1), std::shared_ptr<DisplayElement>(border1)}) {
    AddToLayer(0, e, firstStripLayers);
    handlers.push_back(e);
  }
  const int32_t lefts[6] = {48, 244, 420, 620, 770, 910};
  const int32_t rights[6] = {203, 379, 568, 770, 905, 990};
  for (int i = 0; i < 6; ++i) {
    const RECT r{stripLeft + lefts[i], stripTop + 2, stripLeft + rights[i], stripTop + 16};
    std::shared_ptr<LayoutField> f;
    if (i < 4)
      f = Field<LayoutQVIndex>(i, r);
    else if (i == 4)
      f = Field<LayoutDkIndex>(i, r);
    else
      f = Field<LayoutTimeIndex>(i, r);
    children.push_back(f);
  }
  const int32_t labelIds[4] = {1330, 1334, 1332, 1328};
  const int32_t labelX[4] = {10, 203, 379, 568};
  for (int i = 0; i < 4; ++i)
    AddToLayer(2, std::make_shared<DEBitmap>(POINT{stripLeft + labelX[i], stripTop + 2}, labelIds[i]), firstStripLayers);

  // Second strip: background, border, its bitmap and the seven account fields.
  elementPositions[1] = static_cast<int64_t>(handlers.size());
  auto bg2 = std::make_shared<DEBackground>(RECT{stripLeft, secondTop, stripLeft + stripWidth - 4, secondTop + stripHeight}, 0x6F806C);
  auto border2 = DEBorder::DEBorderPieces(RECT{stripLeft, secondTop, stripLeft + stripWidth, secondTop + stripHeight}, kStripBorder);
  for (auto e : {std::shared_ptr<DisplayElement>(bg2), std::shared_ptr<DisplayElement>(border2)}) {
    AddToLayer(0, e, secondStripLayers);
    handlers.push_back(e);
  }
  handlers.push_back(std::make_shared<DEBitmap>(POINT{stripLeft, secondTop - 2}, 1255));
  const int32_t aLefts[7] = {90, 225, 345, 472, 595, 835, 930};
  const int32_t aRights[7] = {184, 308, 425, 561, 795, 877, 970};
  for (int i = 0; i < 7; ++i)
    children.push_back(Field<LayoutQVAccount>(
        i, RECT{stripLeft + aLefts[i], secondTop + 1, stripLeft + aRights[i], secondTop + 18}, 0xFFFFFF));

  // Separators.
  const int32_t sepTop = frameHeight + gap - separatorLift;
  const std::pair<int32_t, int32_t> seps[3] = {{336, 346}, {679, 689}, {508, 518}};
  for (int i = 0; i < 3; ++i) {
    elementPositions[2 + i] = static_cast<int64_t>(handlers.size());
    handlers.push_back(std::make_shared<DERepeatBitmap>(RECT{seps[i].first, sepTop, seps[i].second, sepTop + 12}, 1341));
  }

  // Second palette.
  const int32_t top = gap + stripHeight + metrics[0];
  auto second = MakePalette(true, RECT{LayoutPx(10), top, LayoutPx(1014), top + LayoutPx(44)}, kSecondPaletteOrder,
                            config, session);
  palettes.push_back(second);
}

}  // namespace nbui::frame
