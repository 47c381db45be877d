// The grid window: creation, style keys, applying settings, colour resolution, layout,
// scrolling, selection publishing, text export and painting.
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/SymbolRowMixin.h"

#include <algorithm>
#include <cmath>

#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/PaintsAtOnce.h"
#include "platform/gui/WinControls.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/grid/ColumnedBackground.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CaptionColorSlots;
using nbui::frame::ConfigEmbed;
using nbui::frame::FrameGridState;
using nbui::frame::JoinColumnMoveSet;
using nbui::frame::Layout;
using nbui::frame::LeaveColumnMoveSet;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;

using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::Value;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::rgb_color;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::LBS_HASSTRINGS;
using plat::LBS_MULTIPLESEL;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWVARIABLE;
using plat::LBS_WANTKEYBOARDINPUT;
using plat::NMHDR;
using plat::NMHEADER;
using plat::RECT;
using plat::SBS_HORZ;
using plat::SBS_VERT;
using plat::SB_BOTTOM;
using plat::SB_LEFT;
using plat::SB_LINEDOWN;
using plat::SB_LINELEFT;
using plat::SB_LINERIGHT;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGELEFT;
using plat::SB_PAGERIGHT;
using plat::SB_PAGEUP;
using plat::SB_RIGHT;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;
using plat::SCROLLINFO;
using plat::SIF_ALL;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
using nbui::controls::GetFont;
using nbui::controls::LoadedCaptionColors;
using nbui::controls::NBScrollBar;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbui::controls::RectIntersection;
using nbui::controls::RectIsEmpty;
using nbui::controls::ResolveColor;
using nbui::controls::ThemeColor;
namespace ctl = nbui::controls::ctl;

using nbrt::Schedulable;

using nbrt::CurrentDayNumber;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

namespace {

// Ids up to 0xFFFFFF are plain colours; from this base upward they name entries that ResolveColor
// looks up. As a row's text or background id, the base itself means that the row sets no colour.
constexpr uint32_t kColorBase = 0x1000000;

// The header's font: face HFNN at the pixel size of HFNS, bold and italic from HFNL.
CFont* HeaderFontOf(const GridStyle& style) {
  const int px = PointsToPixelsDirect(style.HFNS.Points());
  // Style 2 is bold, 3 italic and 4 both. A pixel size of zero or less becomes 12.
  return GetFont(style.HFNN.value, px > 0 ? px : 12, style.HFNL.value == 2 || style.HFNL.value == 4,
                 style.HFNL.value >= 3, false);
}

// A cell text as one export field: tabs and line breaks would shift the columns.
void WriteField(std::ostream& out, const std::string& text) {
  for (char c : text) out.put(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

}  // namespace

// Holds the owner by reference and captures this in its tasks, so neither object may move or go
// away while a task can still run.
QVColumnedWnd2Impl::QVColumnedWnd2Impl(QVColumnedWnd2& owner) : owner(owner) {
  updateTask = std::make_unique<Schedulable>([this] { RunUpdate(); });
  layoutTask = std::make_unique<Schedulable>([this] { this->owner.RecalcLayout(); });
  selectionTask = std::make_unique<Schedulable>([this] { RunSelectionQueue(); });
  background = std::make_shared<ColumnedBackground>([this](uint32_t id) { return this->owner.ResolveColor(id); });
}

// Released in a fixed order: nothing a task or a margin still holds outlives what it uses.
QVColumnedWnd2Impl::~QVColumnedWnd2Impl() {
  // The tasks go before the rows and windows their callbacks work on, and the margins before the
  // header and the list.
  spans.clear();
  selectionQueue.clear();
  selectionTask.reset();
  layoutTask.reset();
  updateTask.reset();
  allRows.clear(), shownRows.clear(), filteredRows.clear(), changedRows.clear(), removedRows.clear();
  behaviours.clear();
  activeBehaviours.clear();
  headerControls.clear();
  leftMargin.reset();
  rightMargin.reset();
  pendingSelection.reset(), lastAdded.reset(), newestRow.reset(), publishedFocusRow.reset(), menuRow.reset();
  header.reset();
  list.reset();
  hScroll.reset();
  vScroll.reset();
  sizeBox.reset();
}

void QVColumnedWnd2Impl::RegisterStyle(ConfigEmbed& embed) {
  auto& s = style;
  // Binds each key to the address of a style member; the rest of the grid then reads its settings
  // straight from style.
  const std::pair<const char*, Value*> keys[] = {
      {"FC", &s.FC},     {"BC", &s.BC},       {"TC", &s.TC},       {"UC", &s.UC},         {"DC", &s.DC},
      {"RC", &s.RC},     {"AC", &s.AC},       {"IC", &s.IC},       {"LA", &s.LA},         {"HTC", &s.HTC},
      {"HBC", &s.HBC},   {"FNS", &s.FNS},     {"FNN", &s.FNN},     {"FNL", &s.FNL},       {"HFNS", &s.HFNS},
      {"HFNN", &s.HFNN}, {"HFNL", &s.HFNL},   {"COLS", &s.COLS},   {"HV", &s.HV},         {"SST", &s.SST},
      {"CRLONG", &s.CRLONG}, {"CRSHORT", &s.CRSHORT}, {"SCH", &s.SCH}, {"SCV", &s.SCV}, {"BORDER", &s.BORDER}};
  for (const auto& [key, value] : keys) embed.AddEntry(key, value, 0);
}

void SetGridColourDefaults(GridStyle& s) {
  // Sets the default and the current value together, so that a fresh grid stands at its defaults.
  const auto colour = [](ValueRgb& v, uint32_t c) {
    v.defaultValue = rgb_color(c);
    v.Set(rgb_color(c));
  };
  colour(s.FC, 0xC8FFC8);
  colour(s.BC, 0x000000);
  colour(s.TC, 0xFFFFFF);
  colour(s.UC, 0x64FF64);
  colour(s.DC, 0x3232FF);
  colour(s.RC, 0xB4B4B4);
  colour(s.AC, 0xFFFF00);
  colour(s.IC, 0x00FFFF);
  colour(s.HTC, 0xCEFFFF);
  colour(s.HBC, 0x4B5846);
}

// Needs the owner's kind to be set already: Kind() answers a plain layout until then, and fonts,
// scroll modes and columns would come from that.
void QVColumnedWnd2Impl::SetStyleDefaults() {
  auto& s = style;
  SetGridColourDefaults(s);
  const auto colour = [](ValueRgb& v, uint32_t c) {
    v.defaultValue = rgb_color(c);
    v.Set(rgb_color(c));
  };
  colour(s.CRLONG, 0x00FF00);
  colour(s.CRSHORT, 0x0000FF);
  const auto number = [](ValueLong& v, int32_t n) {
    v.defaultValue = n;
    v.Set(n);
  };
  number(s.SST, 0);
  number(s.BORDER, 0);
  s.LA.defaultValue = false;
  s.LA.Set(false);
  // The kind's defaults.
  const auto& k = owner.Kind();
  s.FNS.defaultValue = Tp(k.listFontSize);
  s.FNS.Set(Tp(k.listFontSize));
  s.FNN.defaultValue = k.listFontName;
  s.FNN.Set(k.listFontName);
  number(s.FNL, k.listFontStyle);
  s.HFNS.defaultValue = Tp(k.headerFontSize);
  s.HFNS.Set(Tp(k.headerFontSize));
  s.HFNN.defaultValue = k.headerFontName;
  s.HFNN.Set(k.headerFontName);
  number(s.HFNL, k.headerFontStyle);
  s.HV.defaultValue = k.headerShown;
  s.HV.Set(k.headerShown);
  number(s.SCH, k.horizontalScroll);
  number(s.SCV, k.verticalScroll);
  // Taken from the kind's "Default" column set; a kind without one starts with an empty list.
  const auto columns = owner.DefaultColumns();
  s.COLS.defaultValue = columns;
  s.COLS.Set(columns);
}

void QVColumnedWnd2Impl::SubstituteLegacyFonts() {
  auto& s = style;
  // The qualified name reaches the namespace's function; the plain name would find this member
  // instead.
  nbui::grid::SubstituteLegacyFonts(s.FNN, s.FNS, s.FNL, s.HFNN, s.HFNS, s.HFNL, PointsToPixelsDirect(s.FNS.Points()));
}

void QVColumnedWnd2Impl::BuildFonts() {
  const std::string& face = style.FNN.value;
  const double size = style.FNS.Points();
  const int32_t fnl = style.FNL.value;
  // Rebuilds only when face, size or style differs from what was last applied. fonts[1] is null
  // until the first build, which forces that one through.
  if (fonts[1] && face == fontFaceApplied && size == fontSizeApplied && fnl == fontStyleApplied) return;
  const bool bold = fnl == 2 || fnl == 4, italic = fnl == 3 || fnl == 4;
  const int px = PointsToPixelsDirect(size);
  const auto make = [&](bool b, bool i) { return QVResources::TextFontOf(GetFont(face, px, b, i, false)); };
  // The slots are: 1 the configured style, 2 with bold added, 3 with italic added, 4 both; slot 0
  // stays null. With FNL 3, slots 1 and 3 are italic and slots 2 and 4 bold italic.
  fonts[0] = nullptr;
  fonts[1] = make(bold, italic);
  fonts[2] = make(true, italic);
  fonts[3] = make(bold, true);
  fonts[4] = make(true, true);
  fontFaceApplied = face;
  fontSizeApplied = size;
  fontStyleApplied = fnl;
}

void QVColumnedWnd2Impl::UpdateDerivedColors(bool* changed) {
  const COLORREF tc = style.TC.value.value, bc = style.BC.value.value, uc = style.UC.value.value, dc = style.DC.value.value;
  // The order matters: ResolveColor reads slots 0 to 3 for ids 0x1000014 to 0x1000017 and slots 4
  // and 5 for 0x100001C and 0x100001D.
  const COLORREF next[6] = {
      InterpolateColor(0.9, uc, tc),  // 0x1000014
      InterpolateColor(0.7, uc, bc),  // 0x1000015
      InterpolateColor(0.7, dc, bc),  // 0x1000016
      InterpolateColor(0.9, dc, tc),  // 0x1000017
      InterpolateColor(0.5, style.HBC.value.value, bc),  // 0x100001C
      InterpolateColor(0.35, style.RC.value.value, bc),  // 0x100001D
  };
  bool any = false;
  for (int i = 0; i < 6; ++i) {
    // Compared before it is overwritten, so that UpdateWnd learns whether the margins need new
    // colours.
    any |= derived[i] != next[i];
    derived[i] = next[i];
  }
  if (changed) *changed = any;
}

void GridFrameState::SetLatestSelection(QVColumnedWnd2* window) {
  state_.latestSelection = window;
  // The window's life token is stored beside the raw pointer. Passing null clears both.
  state_.latestSelectionAlive = window ? window->alive_ : nullptr;
}

QVColumnedWnd2* GridFrameState::LatestSelection() const {
  // An expired token means that the window is gone, and the raw pointer is then not touched. It
  // has also expired when no window was set.
  if (state_.latestSelectionAlive.expired()) return nullptr;
  return dynamic_cast<QVColumnedWnd2*>(state_.latestSelection);
}

// Outside parties let go first, while grid_ and its windows still exist; the margins then go
// before the header and the list.
QVColumnedWnd2::~QVColumnedWnd2() {
  if (selectionManager_) selectionManager_->Unregister(this);
  LeaveColumnMoveSet(this);
  if (grid_->listener) grid_->listener->Detach(this);
  grid_->leftMargin.reset();
  grid_->rightMargin.reset();
  grid_->header.reset();
  grid_->list.reset();
}

ColumnedListBox* QVColumnedWnd2::ListBox() { return grid_->list.get(); }
ColumnedHeaderCtrl* QVColumnedWnd2::Header() { return grid_->header.get(); }

const LayoutColumnedWnd2& QVColumnedWnd2::Kind() const {
  // Stands in until Create sets kind_, so callers get a usable reference at any time.
  static const LayoutColumnedWnd2 plain;
  return kind_ ? *kind_ : plain;
}

bool QVColumnedWnd2::AllowsMultipleSelection() const { return Kind().multipleSelection; }
bool QVColumnedWnd2::HasVariableRowHeights() const { return Kind().variableLineHeights; }
bool QVColumnedWnd2::ColumnsChangeable() const { return Kind().columnsChangeable; }
bool QVColumnedWnd2::HeaderAllowed() const { return Kind().headerAllowed; }

ColumnSpecList QVColumnedWnd2::DefaultColumns() const {
  const ColumnSpecList* set = Kind().FindColumnSet("Default");
  return set ? *set : ColumnSpecList();
}

bool QVColumnedWnd2::Create(std::shared_ptr<Layout> layout) {
  auto& g = *grid_;
  // Grid kinds are always made from a columned layout.
  kind_ = std::static_pointer_cast<LayoutColumnedWnd2>(layout);
  // Keys and defaults are in place before the base creates the window, since the messages of
  // creation already reach code that reads style. kind_ took its own reference above, before
  // layout is moved away.
  g.RegisterStyle(*this);
  g.SetStyleDefaults();
  if (!QVBaseWnd2::Create(std::move(layout))) return false;
  JoinColumnMoveSet(this, Context());
  g.header = std::make_unique<ColumnedHeaderCtrl>(this, &g);
  g.header->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | grid::kHdsFullDrag | grid::kHdsDragDrop |
                       grid::kHdsHotTrack | grid::kHdsHidden,
                   RECT{}, this, kHeaderId);
  g.style.HFNS.Set(Tp(Kind().headerFontSize));
  g.list = std::make_unique<ColumnedListBox>(this, &g);
  // The list permits several selected lines for every kind. Kinds with single selection are held
  // to one line by SelectRow and SelectLine, which go through SelectOnly.
  g.list->Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                     LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                 RECT{}, this, kListId);
  // Its paint fills all it is asked to paint: a scroll of its lines can move their pixels.
  g.list->SetOpaquePaint(true);
  // Its rows change with the data: what a turn of the queue changed is painted when it ends.
  plat::SetPaintsAtOnce(*g.list, true);
  g.hScroll = std::make_unique<NBScrollBar>();
  g.hScroll->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{}, this, kHScrollId);
  g.vScroll = std::make_unique<NBScrollBar>();
  g.vScroll->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{}, this, kVScrollId);
  g.sizeBox = std::make_unique<nbui::controls::QVSizeBox>();
  g.sizeBox->Create(RECT{}, this);
  // Rows added before the list existed wait in shownRows and enter the list here.
  for (const auto& row : g.shownRows) g.list->AddRow(row);
  g.list->SortAndRefresh();
  return true;
}

void QVColumnedWnd2::SetEmbedString(int version, const std::string& text) {
  JoinColumnMoveSet(this, Context());
  QVBaseWnd2::SetEmbedString(version, text);
  // Follows the base call, which reads the text, so that the columns come from the new settings.
  // The derived colours are renewed last for the same reason.
  LoadColumns();
  // An empty header font name marks settings that still need font substitution.
  if (grid_->style.HFNN.value.empty()) grid_->SubstituteLegacyFonts();
  grid_->UpdateDerivedColors();
}

void QVColumnedWnd2::InvalidateClient() {
  auto& g = *grid_;
  if (g.hScroll && g.hScroll->GetSafeHwnd()) g.hScroll->Invalidate(FALSE);
  if (g.vScroll && g.vScroll->GetSafeHwnd()) g.vScroll->Invalidate(FALSE);
  ScheduleSettingsApply();
  QVBaseWnd2::InvalidateClient();
}

// Turns a colour id into a colour. 0x1000002 less the base is 2 and gives BC; 0x1000015 gives
// derived[1]. Ids outside the table go to the base class.
COLORREF QVColumnedWnd2::ResolveColor(uint32_t id) {
  if (id <= 0xFFFFFF) return id;
  auto& g = *grid_;
  const auto& s = g.style;
  const COLORREF tc = s.TC.value.value, bc = s.BC.value.value, uc = s.UC.value.value, dc = s.DC.value.value;
  const auto mix = [](double w, COLORREF a, COLORREF b) { return InterpolateColor(w, a, b); };
  switch (id - kColorBase) {
    case 0x00: return 0x000000;
    case 0x01: return s.FC.value.value;
    case 0x02: return bc;
    case 0x03: return mix(0.2, tc, bc);
    case 0x04: return mix(0.2, mix(0.75, uc, tc), bc);
    // Two steps: UC is first mixed with TC, and that tone is then mixed with BC. The next entry
    // does the same with DC.
    case 0x05: return mix(0.2, mix(0.75, dc, tc), bc);
    case 0x06: case 0x07: case 0x08: return uc;
    case 0x09: return mix(0.5, uc, bc);
    case 0x0A: case 0x0B: case 0x0D: return dc;
    case 0x0C: return mix(0.5, dc, bc);
    case 0x0E: return mix(0.5, tc, bc);
    case 0x0F: return s.IC.value.value;
    case 0x10: return s.AC.value.value;
    case 0x11: return 0x4A5941;
    case 0x12: return 0xACB6A4;
    case 0x13: return 0x0F2306;
    // Four consecutive ids map to the first four derived slots: 0x16 - 0x14 = 2.
    case 0x14: case 0x15: case 0x16: case 0x17: return g.derived[id - kColorBase - 0x14];
    case 0x18: return tc;
    case 0x19: return s.RC.value.value;
    case 0x1A: return s.HTC.value.value;
    case 0x1B: return s.HBC.value.value;
    case 0x1C: return g.derived[4];
    case 0x1D: return g.derived[5];
    default: return QVBaseWnd2::GetColor(id);
  }
}

// Applies the settings in dependency order: colours and fonts first, then margins and header, and
// the layout last because it measures what the earlier steps set.
void QVColumnedWnd2::UpdateWnd() {
  auto& g = *grid_;
  // The steps below change the header and the list, whose notifications can come back here; the
  // flag stops a nested pass. WM_NOTIFY reads the same flag.
  if (g.inUpdate) return;
  g.inUpdate = true;
  bool coloursChanged = false;
  bool cascadeChanged = false;
  g.UpdateDerivedColors(&coloursChanged);
  if (g.style.HFNN.value.empty()) g.SubstituteLegacyFonts();
  QVBaseWnd2::OnEmbedApply();
  ApplyFrameColours();
  if (g.list && g.list->GetSafeHwnd()) {
    // Scroll mode 3 is the cascade mode, in which header clicks do not sort and EnsureVisible
    // leaves the list alone.
    const bool cascade = g.style.SCV.value == 3;
    if (cascade != g.list->IsCascade()) {
      g.list->SetCascade(cascade);
      cascadeChanged = true;
      g.ScheduleUpdate();
    }
    g.list->Invalidate(FALSE);
  }
  // Margins are made or dropped before RecalcLayout, which subtracts their widths from the list.
  ApplyMargins();
  // Compared before the new value is stored; once gridlines is set the change could no longer be
  // seen.
  const bool borderChanged = g.gridlines != (g.style.BORDER.value != 0);
  g.gridlines = g.style.BORDER.value != 0;
  g.BuildFonts();
  if (g.header && g.header->GetSafeHwnd()) {
    const int px = PointsToPixelsDirect(g.style.HFNS.Points());
    // The header is 1.4 times its font's pixel size, cut to a whole number: 12 pixels give 16. A
    // font size that comes to 0 pixels uses a fixed height.
    g.headerHeight = px != 0 ? static_cast<int>(1.4 * px) : DpiPoints::ToPixels(8.0);
    ApplyColumns(cascadeChanged);
    g.header->Invalidate(FALSE);
  }
  // Changes recorded before the settings became active wait for this first pass.
  if (!g.changedRows.empty() || !g.removedRows.empty()) g.ScheduleUpdate();
  // Runs after the fonts, header height, columns and margins are settled, because it turns them
  // into rectangles.
  RecalcLayout();
  if (coloursChanged || borderChanged) g.ScheduleMargins();
  g.inUpdate = false;
}

// The scroll bars and the list's frame take the frame colours of the colour scheme: the
// blended frame background and the two thick-border colours.
void QVColumnedWnd2::ApplyFrameColours() {
  auto& g = *grid_;
  const CaptionColorSlots& frame = LoadedCaptionColors();
  const COLORREF face = GetUIStyle() < 3 ? 0xBEBEBE : ThemeColor(kScrollTrackColour);
  // Before Create the bars are null and are passed over, so this can run early.
  for (NBScrollBar* bar : {g.hScroll.get(), g.vScroll.get()}) {
    if (bar) bar->SetColors(frame.sizeGrip, face);
  }
  if (g.list) g.list->SetFrameColors(frame.sizeGrip, frame.thickLight, frame.thickDark);
}

void QVColumnedWnd2::AttachHeaderControl(const ColumnIDPtr& id, CWnd* control) {
  auto& g = *grid_;
  if (!id || !control) return;
  // Attaching the same pair again changes nothing and causes no repaint.
  if (const auto it = g.headerControls.find(id); it != g.headerControls.end() && it->second == control) return;
  // Keeps one control per column and one column per control. Names are compared as well as
  // controls, so an entry under a different id object with the same name is replaced too.
  for (auto it = g.headerControls.begin(); it != g.headerControls.end();)
    it = it->second == control || it->first->GetName() == id->GetName() ? g.headerControls.erase(it) : std::next(it);
  g.headerControls[id] = control;
  if (g.header && g.header->GetSafeHwnd()) g.header->Invalidate(FALSE);
}

void QVColumnedWnd2::DetachHeaderControl(const ColumnIDPtr& id) {
  auto& g = *grid_;
  // The map holds raw pointers and the control is used below, so it must still exist when it is
  // detached.
  const auto it = g.headerControls.find(id);
  if (it == g.headerControls.end()) return;
  if (it->second->GetSafeHwnd()) it->second->ShowWindow(SW_HIDE);
  g.headerControls.erase(it);
  if (g.header && g.header->GetSafeHwnd()) g.header->Invalidate(FALSE);
}

void QVColumnedWnd2::PlaceHeaderControls() {
  auto& g = *grid_;
  // Rebuilt on each call. DrawHeaderItem leaves out the caption and the sort mark of the items
  // listed here.
  g.coveredItems.clear();
  if (!g.header || !g.header->GetSafeHwnd()) return;
  std::set<CWnd*> placed;
  CFont* font = HeaderFontOf(g.style);
  for (int item = 0; item < g.header->GetItemCount(); ++item) {
    // Header items and column specs can be in different orders, so the item is translated to a
    // spec index before the lookup.
    const int index = g.SpecIndexOfItem(item);
    if (index < 0 || index >= static_cast<int>(g.style.COLS.value.size())) continue;
    const auto& id = g.style.COLS.value[static_cast<size_t>(index)].id;
    const auto it = id ? g.headerControls.find(id) : g.headerControls.end();
    if (it == g.headerControls.end() || !it->second->GetSafeHwnd()) continue;
    CWnd* control = it->second;
    // The control becomes a child of the header, so that the item's rectangle can be used as its
    // position unchanged.
    if (control->GetParent() != g.header.get()) control->SetParent(g.header.get());
    RECT r{};
    g.header->GetItemRect(item, &r);
    r.left += DpiPoints::ToPixels(5.0);
    r.top += DpiPoints::ToPixels(1.0);
    // The right inset is twice the left one. A column narrower than both insets together gives the
    // control a width of 0 through the limit below.
    r.right -= DpiPoints::ToPixels(10.0);
    r.bottom -= DpiPoints::ToPixels(1.0);
    control->MoveWindow(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top), TRUE);
    // The font is sent only when it differs, as this runs with every layout pass and a new font
    // makes the control repaint.
    if (font && reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT)) != static_cast<HFONT>(*font))
      control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*font)), TRUE);
    control->ShowWindow(SW_SHOWNA);
    g.coveredItems.insert(item);
    placed.insert(control);
  }
  // Controls whose column is not in the header are hidden but stay attached, and come back once
  // their column is shown again.
  for (auto& [id, control] : g.headerControls)
    if (!placed.count(control) && control->GetSafeHwnd()) control->ShowWindow(SW_HIDE);
}

void QVColumnedWnd2::ApplyMargins() {
  auto& g = *grid_;
  const auto apply = [&](std::shared_ptr<QVColumnMargin>& margin, bool wanted, double width, bool right) {
    // Acts only when the wanted state and the present state differ, so an existing margin object
    // and its width are kept.
    if (wanted != static_cast<bool>(margin)) {
      if (wanted) {
        // The callbacks capture this, which is why the window's destructor resets both margins
        // explicitly.
        auto factory = [this, right](const Row& row) {
          return right ? GetNewRightMarginElement(row) : GetNewLeftMarginElement(row);
        };
        auto updater = [this, right](const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) {
          right ? UpdateRightMarginElement(row, element) : UpdateLeftMarginElement(row, element);
        };
        margin = std::make_shared<QVColumnMargin>(this, updater, factory, DpiPoints::ToPixels(width));
      } else {
        margin.reset();
      }
    }
    // Runs for kept margins too, since the list's line height may have changed with the fonts.
    if (margin && g.list && g.list->GetSafeHwnd()) margin->SetLineHeight(g.list->GetLineHeight());
  };
  apply(g.rightMargin, HasRightMargin(), GetRightMarginWidth(), true);
  apply(g.leftMargin, HasLeftMargin(), GetLeftMarginWidth(), false);
}

int QVColumnedWnd2::ColumnPixelWidth(const ColumnSpec& spec) const {
  // Unset widths (non-finite or huge ones read as unset) take the catalogue's default width.
  return std::max(5, DpiPoints::ToPixels(LayoutColumnWidth(spec, Kind().FindColumn(spec.id))));
}

RECT QVColumnedWnd2::GetContentSize() {
  CRect client;
  CWnd::GetClientRect(&client);
  return RECT{0, 0, std::max<LONG>(0, client.Width()), client.Height()};
}

// Computes the rectangles in sequence: line heights, footer, header and list, bars, then the
// scroll ranges and cell spans. Each stage uses the results of the one before, so the order has to
// stay.
void QVColumnedWnd2::RecalcLayout() {
  auto& g = *grid_;
  // Layout requests that come before Create has made the children end quietly here.
  if (!g.header || !g.list || !g.vScroll || !g.hScroll) return;
  if (!g.header->GetSafeHwnd() || !g.list->GetSafeHwnd()) return;
  auto& box = *g.list;
  const int lineHeight = box.GetLineHeight();
  int sum = 0;
  const int lines = box.GetCount();
  // What places the lines and cells, to tell a pass that moved nothing.
  const auto placing = [&g] {
    std::vector<LONG> v{g.hPosition, g.linesHeight, g.headerShown ? 1 : 0};
    for (const RECT* r : {&g.headerRect, &g.listRect, &g.vBarRect, &g.hBarRect, &g.sizeBoxRect})
      v.insert(v.end(), {r->left, r->top, r->right, r->bottom});
    for (const RECT& r : g.columnRects) v.insert(v.end(), {r.left, r.top, r.right, r.bottom});
    return v;
  };
  // The short walk is allowed only while the line count and base line height match the last walk;
  // otherwise linesHeight would no longer be the sum of the lines.
  const bool lineWalkKept = g.relayoutLines && lines == g.linesWalked && lineHeight == g.lineHeightWalked;
  const std::vector<LONG> placedBefore = lineWalkKept ? placing() : std::vector<LONG>();
  if (lineWalkKept) {
    // The other lines keep their heights; a selected line whose row cannot be selected is
    // let go wherever it is, as the whole walk does.
    sum = g.linesHeight;
    for (const int i : *g.relayoutLines) {
      const auto& row = box.GetRowAt(i);
      const int h = row ? row->GetHeight(lineHeight) : lineHeight;
      // The old height is read before it is replaced, to correct the sum: with a total of 400, a
      // line going from 20 to 35 makes 415.
      if (const int was = box.HeightOf(i); was != h) {
        box.SetItemHeight(i, static_cast<UINT>(h));
        sum += h - was;
      }
    }
    for (const int i : box.GetSelectedIndices())
      if (const auto& row = box.GetRowAt(i); row && !row->IsSelectable()) box.SetSel(i, FALSE);
  } else {
    for (int i = 0; i < lines; ++i) {
      const auto& row = box.GetRowAt(i);
      const int h = row ? row->GetHeight(lineHeight) : lineHeight;
      // Only changed heights go to the list (each setting re-clamps its top and repaints it).
      if (box.HeightOf(i) != h) box.SetItemHeight(i, static_cast<UINT>(h));
      // The test for more than 0 matters because the list box reports an error as -1.
      if (row && !row->IsSelectable() && box.GetSel(i) > 0) box.SetSel(i, FALSE);
      sum += h;
    }
  }
  // These three values are what the next pass checks before it takes the short walk.
  g.linesHeight = sum;
  g.linesWalked = lines;
  g.lineHeightWalked = lineHeight;
  int footer = 0;
  // The footer takes a separating rule plus the height of its rows; a null row counts as one plain
  // line.
  if (HasFooterRows()) {
    footer = DpiPoints::ToPixels(1.0);
    for (int i = 0; i < GetFooterRowCount(); ++i) {
      const Row& row = GetFooterRow(i);
      footer += row ? row->GetHeight(lineHeight) : lineHeight;
    }
  }
  const RECT client = GetContentSize();
  const int W = client.right, H = client.bottom;
  const int thickness = DpiPoints::ToPixels(15.0);
  const int gap = DpiPoints::ToPixels(3.0);
  g.headerShown = g.style.HV.value && HeaderAllowed();
  // A window may keep a band left of its content for drawing of its own.
  const int L = static_cast<int>(client.left) + (g.leftMargin ? g.leftMargin->Width() : 0);
  const int R = g.rightMargin ? g.rightMargin->Width() : 0;
  RECT header{L, client.top, W, client.top + (g.headerShown ? g.headerHeight : 0)};
  RECT list{L, header.bottom + (g.headerShown ? gap : 0), W - R, H - (g.headerShown ? footer : 0)};
  int columnsWidth = 0;
  // Read anew from the header each time, in item order, because widths and order may have changed
  // since the last pass.
  g.columnRects.clear();
  for (int i = 0; i < g.header->GetItemCount(); ++i) {
    RECT r{};
    g.header->GetItemRect(i, &r);
    g.columnRects.push_back(r);
    // The content width is the furthest right edge and not a sum of widths.
    columnsWidth = std::max<int>(columnsWidth, r.right);
  }
  const int scv = g.style.SCV.value, sch = g.style.SCH.value;
  // Mode 2 shows the vertical bar regardless and mode 1 when the lines and footer do not fit;
  // other modes hide it. It reads list by reference, so calling it again sees the rectangle as
  // changed meanwhile.
  const auto needV = [&] { return scv == 2 || (scv == 1 && list.bottom - list.top < sum + footer); };
  bool vShown = needV();
  if (vShown) list.right -= thickness;
  const bool hShown = sch == 2 || (sch == 1 && list.right - list.left < columnsWidth);
  if (hShown) list.bottom -= thickness;
  // A horizontal bar costs height and can make the vertical one necessary. A list 300 high with
  // 290 of content needs no vertical bar, but a 15 pixel bar leaves 285, and then it does.
  if (!vShown && hShown && needV()) {
    vShown = true;
    list.right -= thickness;
  }
  // In a very small window the margins and bars exceed the space; the list then becomes empty
  // instead of inverted.
  list.right = std::max(list.left, list.right);
  list.bottom = std::max(list.top, list.bottom);
  // Hidden bars get an empty rectangle. PaintContent tests hBarRect that way to find where the
  // footer starts.
  g.vBarRect = vShown ? RECT{list.right, list.top, list.right + thickness, list.bottom} : RECT{};
  g.hBarRect = hShown ? RECT{list.left, list.bottom, list.right, list.bottom + thickness} : RECT{};
  g.sizeBoxRect = vShown && hShown ? RECT{list.right, list.bottom, list.right + thickness, list.bottom + thickness}
                                   : RECT{};

  // Horizontal range: the position is limited to the columns' width less the list's width and
  // both margins' widths.
  const int listWidth = list.right - list.left;
  const int marginsWidth = (g.leftMargin ? g.leftMargin->Width() : 0) + R;
  // With columns 900 wide, a list of 600 and margins of 20 the furthest position is 280, so 350
  // becomes 280. If the columns fit, the limit is negative and the position becomes 0.
  g.hPosition = std::max(0, std::min(g.hPosition, columnsWidth - listWidth - marginsWidth));
  // The header scrolls by moving its whole window to the left, while the list keeps its place and
  // shifts the cell spans.
  header.left -= g.hPosition;
  // The header ends over the list: left of the vertical bar and of a right margin.
  header.right = W - (vShown ? thickness : 0) - R;
  g.headerRect = header;
  g.listRect = list;

  // Window positions come in screen coordinates and are converted to the parent's before
  // comparing. An unchanged child is not moved, which spares a repaint, and showing it does not
  // activate it.
  const auto place = [](CWnd& wnd, const RECT& r, bool show) {
    CRect now;
    wnd.GetWindowRect(&now);
    if (CWnd* parent = wnd.GetParent()) parent->ScreenToClient(&now);
    if (!ctl::SameRect(now, r)) wnd.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    wnd.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  };
  place(*g.header, header, g.headerShown);
  place(box, list, true);
  place(*g.vScroll, g.vBarRect, vShown);
  place(*g.hScroll, g.hBarRect, hShown);
  if (g.sizeBox) place(*g.sizeBox, g.sizeBoxRect, vShown && hShown);

  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_ALL;
  h.nMax = columnsWidth;
  h.nPage = static_cast<UINT>(std::max(0, listWidth));
  h.nPos = g.hPosition;
  g.hScroll->SetScrollInfo(&h, TRUE);

  const int count = box.GetCount();
  const int visible = box.GetVisibleLineCount();
  SCROLLINFO old{};
  old.cbSize = sizeof old;
  // The bar's old values are needed below, so they are read before the new ones are set.
  g.vScroll->GetScrollInfo(&old, SIF_ALL);
  const int last = std::max(0, count - visible + 1);
  // Tells whether the view stood at the bottom. With 100 lines and 20 visible, nMax is 99, the
  // page 19 and the last position 81; 81 + 19 exceeds 99, while 80 + 19 does not.
  const bool atEnd = old.nMax > 0 && old.nPos + static_cast<int>(old.nPage) > old.nMax;
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_ALL;
  v.nMax = std::max(0, count - 1);
  v.nPage = static_cast<UINT>(std::max(0, visible - 1));
  // A view at the bottom stays there when rows are added: going from 100 to 110 lines with 20
  // visible moves it from 81 to 91. Other positions are kept and only limited.
  v.nPos = atEnd ? last : std::max(0, std::min(old.nPos, last));
  // A kind that manages its own vertical position supplies the whole scroll record instead.
  if (g.ownVerticalPosition) v = GetVScrollInfo();
  g.vScroll->SetScrollInfo(&v, TRUE);
  // Cell spans in list coordinates and the specs in header order, for drawing rows.
  g.spans.clear();
  g.shownSpecs.clear();
  // The header and the column list may differ in length for a moment; the shorter one limits the
  // loop.
  const size_t n = std::min(g.columnRects.size(), g.style.COLS.value.size());
  for (size_t i = 0; i < n; ++i) {
    // An item at 100 to 180 with a horizontal position of 30 is drawn at 70 to 150. spans and
    // shownSpecs are filled together, so equal indexes mean the same column.
    g.spans.emplace_back(g.columnRects[i].left - g.hPosition, g.columnRects[i].right - g.hPosition);
    g.shownSpecs.push_back(g.style.COLS.value[static_cast<size_t>(g.SpecIndexOfItem(static_cast<int>(i)))]);
  }
  box.SetHorizontalExtent(columnsWidth);
  // A pass that moved nothing may leave the repaint of its changed lines to the kind.
  const bool repainted = lineWalkKept && placing() == placedBefore && RepaintChangedLines(*g.relayoutLines);
  // RepaintChangedLines is asked only after a short walk that moved no rectangle. In other cases
  // the list is repainted here and the window itself at the end.
  if (!repainted) box.Invalidate(FALSE);
  // Comes after the header has been moved and its columns measured, as the controls sit on the
  // item rectangles.
  PlaceHeaderControls();
  g.leftMarginRect = RECT{0, list.top, L, list.bottom};
  g.rightMarginRect = RECT{W - R, list.top, W, list.bottom};
  if (g.leftMargin) g.leftMargin->SetRect(g.leftMarginRect);
  if (g.rightMargin) g.rightMargin->SetRect(g.rightMarginRect);
  // Sets the list's top line to the chosen position; EnsureVisible also brings vPosition and the
  // scroll bar's thumb into line with it.
  g.EnsureVisible(atEnd ? v.nPos : box.GetTopIndex(), true);
  g.UpdateMargins();
  if (!repainted) CWnd::Invalidate(FALSE);
}

void QVColumnedWnd2Impl::EnsureVisible(int line, bool top) {
  // In cascade mode the list's top is left to the list itself.
  if (style.SCV.value == 3 || !list || !list->GetSafeHwnd()) return;
  const int current = list->GetTopIndex();
  int next = line;
  if (!top && line != list->GetCount() - 1 && line > current)
    next = std::max(current, line - list->GetVisibleLineCount() + 1);
  if (next != current) {
    list->SetTopIndex(next);
    list->Invalidate(FALSE);
  }
  // Read back from the list, because it may have limited the requested top.
  vPosition = list->GetTopIndex();
  SetVerticalThumb(vPosition);
  UpdateMargins();
}

// Selection.

int QVColumnedWnd2::GetRowLine(const Row& row) {
  auto& g = *grid_;
  if (!row || !g.list || !g.list->GetSafeHwnd()) return -1;
  return g.list->IndexOfRow(row);
}

int QVColumnedWnd2::SelectRow(const Row& row, bool scroll) {
  auto& g = *grid_;
  // A null row clears the selection. A row that fails the filters changes nothing.
  if (!row) {
    g.SelectLine(-1, false);
    return -1;
  }
  if (!g.PassesFilters(row)) return -1;
  const int line = GetRowLine(row);
  if (line < 0) {
    // The row passes the filters but is not in the list yet, so it is remembered as the pending
    // selection and the present one is cleared.
    g.pendingSelection = row;
    g.SelectLine(-1, false);
    return -1;
  }
  g.list->SelectOnly(line, false);
  if (scroll) g.EnsureVisible(line, false);
  // Selecting from code is published through the same path as a click, so listeners and the
  // selection manager hear of it.
  OnSelChange();
  return line;
}

namespace {
enum class LineOp { kAdd, kRemove, kExtend, kToggle };
}

// Shared body of the four operations below. Null, filtered and not yet listed rows are treated as
// in SelectRow, and the result is the line or -1.
static int ChangeRowSelection(QVColumnedWnd2& w, QVColumnedWnd2Impl& g, const QVColumnedWnd2::Row& row, bool notify,
                              LineOp op) {
  if (!w.AllowsMultipleSelection()) return w.SelectRow(row, true);
  if (!row) {
    g.SelectLine(-1, false);
    return -1;
  }
  if (!g.PassesFilters(row)) return -1;
  const int line = w.GetRowLine(row);
  if (line < 0) {
    g.pendingSelection = row;
    g.SelectLine(-1, false);
    return -1;
  }
  switch (op) {
    case LineOp::kAdd: g.SetLineSelected(line, true, notify); break;
    case LineOp::kRemove: g.SetLineSelected(line, false, notify); break;
    case LineOp::kExtend: g.ExtendSelection(line, notify); break;
    // A result of 0 or an error value counts as not selected, so the toggle then selects.
    case LineOp::kToggle: g.SetLineSelected(line, g.list->GetSel(line) <= 0, notify); break;
  }
  return line;
}

int QVColumnedWnd2::AddRowToSelection(const Row& row, bool notify) {
  return ChangeRowSelection(*this, *grid_, row, notify, LineOp::kAdd);
}
int QVColumnedWnd2::RemoveRowFromSelection(const Row& row, bool notify) {
  return ChangeRowSelection(*this, *grid_, row, notify, LineOp::kRemove);
}
int QVColumnedWnd2::ExtendSelectionToRow(const Row& row, bool notify) {
  return ChangeRowSelection(*this, *grid_, row, notify, LineOp::kExtend);
}
int QVColumnedWnd2::ToggleRowSelection(const Row& row, bool notify) {
  return ChangeRowSelection(*this, *grid_, row, notify, LineOp::kToggle);
}

void QVColumnedWnd2Impl::SelectLine(int line, bool notify) {
  // With an empty list nothing is changed and nothing is published.
  if (!list || !list->GetSafeHwnd() || list->GetCount() == 0) return;
  list->SelectOnly(line, notify);
  // Line -1 clears the selection and must not scroll.
  if (line >= 0) EnsureVisible(line, false);
  owner.OnSelChange();
}

void QVColumnedWnd2Impl::SetLineSelected(int line, bool selected, bool notify) {
  if (!list || !list->GetSafeHwnd() || list->GetCount() == 0) return;
  // Focus moves along with the change, also when the line is being deselected, because OnSelChange
  // reads the focus line from the list.
  list->SetFocusLine(line, selected);
  list->SetSel(line, selected ? TRUE : FALSE);
  // Marks the owner as the acting window for the rest of this method, which covers the row's
  // OnSelected and the owner's two callbacks.
  SymbolRowMixin::ActingWindow acting(&owner);
  if (selected && notify)
    if (const auto& row = list->GetRowAt(line)) row->OnSelected();
  owner.OnSelectionChanged();
  owner.OnSelChange();
}

void QVColumnedWnd2Impl::ExtendSelection(int line, bool notify) {
  if (!list || !list->GetSafeHwnd() || list->GetCount() == 0) return;
  if (!owner.AllowsMultipleSelection()) return SelectLine(line, notify);
  // Both ends start at the line itself and are passed to SelectRange to be set to the range it
  // selected.
  int first = line, last = line;
  list->SelectRange(line, first, last);
  SymbolRowMixin::ActingWindow acting(&owner);
  if (notify)
    for (int i = first; i <= last; ++i)
      if (const auto& row = list->GetRowAt(i)) row->OnSelected();
  owner.OnSelChange();
}

void QVColumnedWnd2::SetSelectionListener(std::shared_ptr<GridSelectionListener> listener) {
  auto& g = *grid_;
  // The old listener lets go before the new one is attached; passing null just removes it.
  if (g.listener) g.listener->Detach(this);
  g.listener = std::move(listener);
  if (g.listener) g.listener->Attach(this);
}

const std::vector<std::pair<int, QVColumnedWnd2::Row>>& QVColumnedWnd2::SelectedRows() const {
  return grid_->publishedSelection;
}

// The focus row is held weakly, so this answers null once the row is gone.
QVColumnedWnd2::Row QVColumnedWnd2::FocusRow() const { return grid_->publishedFocusRow.lock(); }

void QVColumnedWnd2::SetSelectionManager(std::shared_ptr<SelectionManager> manager) {
  // The window leaves the old manager before it joins the new one, so it is not registered with
  // both; null leaves it without a manager.
  if (selectionManager_) selectionManager_->Unregister(this);
  selectionManager_ = std::move(manager);
  if (selectionManager_) selectionManager_->Register(this);
}

void QVColumnedWnd2::OnSelChange() {
  auto& g = *grid_;
  if (!g.list || !g.list->GetSafeHwnd()) return;
  auto& box = *g.list;
  const auto lines = box.GetSelectedIndices();
  // a is the list's focus line, or -1 when nothing is selected. b, further down, is the line that
  // will be published.
  const int a = lines.empty() ? -1 : box.FocusLine();
  std::vector<std::pair<int, Row>> pairs;
  pairs.reserve(lines.size());
  for (int line : lines) pairs.emplace_back(line, box.GetRowAt(line));
  Row focus = a >= 0 ? box.GetRowAt(a) : Row();
  int b = a;
  if (focus && !focus->IsSelectable()) {
    b = g.publishedFocus;
    focus = b >= 0 ? box.GetRowAt(b) : Row();
  }
  // Compared with the old published values before they are overwritten. The pairs contain line
  // numbers, so a selected row that moved to another line counts as a change.
  const bool changed = b != g.publishedFocus || focus != g.publishedFocusRow.lock() || pairs != g.publishedSelection;
  g.publishedFocus = b;
  g.publishedFocusRow = focus;
  // The list is corrected to the published focus, and the pairs are collected again because the
  // first ones describe the rejected selection.
  if (a != b) {
    box.SelectOnly(b, false);
    pairs.clear();
    for (int line : box.GetSelectedIndices()) pairs.emplace_back(line, box.GetRowAt(line));
  }
  g.publishedSelection = std::move(pairs);
  // The list may have scrolled by itself while the selection changed, for example by keyboard, so
  // the stored position and the thumb are brought up to date.
  if (box.GetTopIndex() != g.vPosition) {
    g.vPosition = box.GetTopIndex();
    g.SetVerticalThumb(g.vPosition);
  }
  if (changed && selectionManager_) {
    std::vector<SelectionEntry> entries;
    entries.reserve(g.publishedSelection.size());
    for (const auto& [line, row] : g.publishedSelection) entries.push_back({row, line});
    // The focus row is passed on before the full selection, both from the state stored above.
    selectionManager_->Select(this, focus);
    selectionManager_->Select(this, entries);
  }
  // Only a window with a listener is recorded as the latest selection.
  if (changed && g.listener) {
    g.listener->OnFocusRowChanged(this, focus);
    g.listener->OnSelectionChanged(this, g.publishedSelection);
    // The window manager that made the window keeps it as its latest selection.
    GridFrameState(Context().Windows().GridState()).SetLatestSelection(this);
  }
  g.ScheduleMargins();
  // The list's own selection changes repaint it; a pass that changed neither keeps it.
  if (changed || a != b) box.Invalidate(FALSE);
}

// Export.

void QVColumnedWnd2::WriteHeaderLine(std::ostream& out) {
  bool first = true;
  for (const auto& spec : grid_->style.COLS.value) {
    // The tab goes before every field but the first, so a line does not end with a tab.
    if (!first) out.put('\t');
    first = false;
    WriteField(out, spec.caption);
  }
}

void QVColumnedWnd2::WriteRowLine(std::ostream& out, const Row& row) {
  bool first = true;
  for (const auto& spec : grid_->style.COLS.value) {
    // The tab is written before the checks for a missing row, id or cell, so an absent cell still
    // leaves an empty field and later cells stay under their captions.
    if (!first) out.put('\t');
    first = false;
    if (!row || !spec.id) continue;
    if (const auto& cell = row->GetCell(spec.id)) WriteField(out, cell->GetText());
  }
}

void QVColumnedWnd2::WriteText(std::ostream& out) {
  WriteHeaderLine(out);
  out << "\r\n";
  auto& g = *grid_;
  // Without a list window the export consists of the header line alone.
  if (!g.list || !g.list->GetSafeHwnd()) return;
  for (int i = 0; i < g.list->GetCount(); ++i) {
    WriteRowLine(out, g.list->GetRowAt(i));
    out << "\r\n";
  }
}

// Painting.

void QVColumnedWnd2::DrawHeaderItem(int index, const ColumnSpec& spec, nbui::draw::Canvas& canvas,
                                    const RECT& rect, int state) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  auto& g = *grid_;
  const bool hot = state == grid::kHotState;
  COLORREF text = hot ? g.style.TC.value.value : g.style.HTC.value.value;
  COLORREF back = g.style.HBC.value.value;
  // With HV off the two colours are exchanged, matching the band that PaintContent draws beside
  // the items.
  if (!g.style.HV.value) std::swap(text, back);
  canvas.GetView().FillRect(rect, GraphicsUnits::ToArgb(back));
  const int rule = DpiPoints::ToPixels(1.0);
  RECT r{rect.left + rule, rect.top, rect.right - rule, rect.bottom - rule};
  // The hot item's text area moves one rule to the right and down, while its background stays in
  // place.
  if (hot) {
    r.left += rule;
    r.right += rule;
    r.top += rule;
    r.bottom += rule;
  }
  CFont* font = HeaderFontOf(g.style);
  const auto* textFont = font ? QVResources::TextFontOf(font) : nullptr;
  // The sort mark: a triangle right of the caption, up for ascending, down for descending.
  const bool covered = g.coveredItems.count(index) != 0;  // a header control stands there
  // Sort value 0 is ascending, 2 descending and 1 unsorted. Cascade mode counts as unsorted, so no
  // mark is drawn there.
  const int sort = g.style.SCV.value == 3 ? 1 : spec.sort;
  if (!covered && (sort == 0 || sort == 2)) {
    const int h = std::max(3, std::min<int>(DpiPoints::ToPixels(4.0), (r.bottom - r.top) / 2));
    // An odd width gives the triangle a single pixel at its tip: height 4 gives width 7.
    const int w = 2 * h - 1;
    const int captionWidth = canvas.Measurer().GetTextExtent(spec.caption, textFont).cx;
    const int gap = DpiPoints::ToPixels(4.0);
    // The caption is centred, so its right edge lies at (left + right + width) / 2. For an area of
    // 0 to 100 and a caption of 40 that is 70, and the mark follows after the gap.
    int markLeft = (r.left + r.right + captionWidth) / 2 + gap;
    if (markLeft + w > r.right) {  // too narrow: the caption moves left to make room
      // A centred caption moves by half of what its area loses, hence twice the overrun: if the
      // mark is 6 pixels too far right, the area shrinks by 12 and the caption moves 6 to the
      // left.
      r.right = std::max<LONG>(r.left, r.right - (markLeft + w - r.right) * 2);
      markLeft = std::max<int>(r.left, static_cast<int>(rect.right) - rule - w);
    }
    const int top = (rect.top + rect.bottom - h) / 2;
    const auto colour = GraphicsUnits::ToArgb(g.style.HTC.value.value);
    for (int i = 0; i < h; ++i) {
      // For height 4 the ascending mark has half widths 0, 1, 2, 3 and so rows of 1, 3, 5 and 7
      // pixels; the descending mark runs the other way.
      const int half = sort == 0 ? i : h - 1 - i;  // row i's half width
      const RECT line{markLeft + (h - 1) - half, top + i, markLeft + (h - 1) + half + 1, top + i + 1};
      // Clipped to the item, since in a very narrow column the mark is wider than the space left.
      canvas.GetView().FillRect(RectIntersection(line, rect), colour);
    }
  }
  if (!covered) canvas.DrawTextInRect(spec.caption, textFont, text, r, 1, 1);
  if (hot) {
    const COLORREF tint = ResolveColor(0x100001A);
    // The channels are scaled by the same 0x30 as the alpha, so a full channel of 0xFF becomes
    // 0x30 for blending.
    const auto overlay = GraphicsUnits::MakeArgb(0x30, (tint & 0xFF) * 0x30 / 0xFF, ((tint >> 8) & 0xFF) * 0x30 / 0xFF,
                                                 ((tint >> 16) & 0xFF) * 0x30 / 0xFF);
    canvas.GetView().BlendRect(rect, overlay);
  }
}

const QVColumnedWnd2::Row& QVColumnedWnd2::GetFooterRow(int) {
  // A shared null row, so that the returned reference stays valid; callers test it before drawing.
  static const Row none;
  return none;
}

void QVColumnedWnd2::PaintContent(nbui::draw::Canvas& canvas) {
  auto& g = *grid_;
  const RECT update = canvas.GetRect();
  auto view = canvas.GetView();
  // The background covers the whole update rectangle first, because WM_ERASEBKGND leaves erasing
  // to this method.
  view.FillRect(update, GraphicsUnits::ToArgb(ResolveColor(0x1000002)));
  const int rule = DpiPoints::ToPixels(1.0);
  const RECT client = GetContentSize();
  // The header band right of the last item; exchanged colours while only the frame shows it.
  if (g.headerShown && g.headerHeight > 0) {
    const int end = g.columnRects.empty() ? 0 : g.columnRects.back().right;
    // headerRect.left already contains the horizontal scroll. With a left margin of 20, a position
    // of 50 and items ending at 400 the band starts at 20 - 50 + 400 = 370.
    const RECT band{g.headerRect.left + end, client.top, client.right, client.top + g.headerHeight};
    const COLORREF fill = g.style.HV.value ? g.style.HBC.value.value : g.style.HTC.value.value;
    view.FillRect(RectIntersection(band, update), GraphicsUnits::ToArgb(fill));
    view.FillRect(RectIntersection(RECT{band.left, band.bottom - rule, band.right, band.bottom}, update),
                  GraphicsUnits::ToArgb(ResolveColor(0x100001C)));
    // The left margin's strip beside the header is a piece of the same band.
    const RECT strip{client.left, client.top, g.leftMarginRect.right, band.bottom};
    if (!RectIsEmpty(strip)) {
      view.FillRect(RectIntersection(strip, update), GraphicsUnits::ToArgb(fill));
      view.FillRect(RectIntersection(RECT{strip.left, strip.bottom - rule, strip.right, strip.bottom}, update),
                    GraphicsUnits::ToArgb(ResolveColor(0x100001C)));
    }
  }
  if (!HasFooterRows() || GetFooterRowCount() == 0 || !g.list) return;
  // Below the horizontal bar when it shows (it sits under the list).
  int y = RectIsEmpty(g.hBarRect) ? g.listRect.bottom : g.hBarRect.bottom;
  if (y < client.bottom)
    view.FillRect(RectIntersection(RECT{g.listRect.left, y, g.listRect.right, y + rule}, update),
                  GraphicsUnits::ToArgb(ResolveColor(0x100001B)));
  y += rule;
  const int line = g.list->GetLineHeight();
  const int width = g.columnRects.empty() ? 0 : g.columnRects.back().right;
  for (int i = 0; i < GetFooterRowCount(); ++i) {
    const Row& row = GetFooterRow(i);
    const int h = row ? row->GetHeight(line) : line;
    // Footer rows run downward, so once one starts below the update rectangle the rest do too.
    if (y >= update.bottom) break;
    // Footer cells scroll sideways with the columns, so the row starts at the list's left less
    // hPosition.
    const RECT r{g.listRect.left - g.hPosition, y, g.listRect.left - g.hPosition + width, y + h};
    const RECT clip = RectIntersection(r, update);
    if (row && !RectIsEmpty(clip)) {
      // Must come first: it stores the row's two colours in grid_, and the two calls below read
      // them from there.
      PrepareRowColours(row, 0);
      FillCellBackground(row, canvas, r, clip);
      DrawRow(row, canvas, r, clip);
    }
    y += h;
  }
}

void QVColumnedWnd2::PrepareRowColours(const Row& row, int state) {
  auto& g = *grid_;
  // The base id, or a missing row, means that no own colour is set; TC and BC are used in that
  // case.
  const uint32_t textId = row ? RowTextColor(row) : kColorBase;
  const uint32_t backId = row ? row->GetBackgroundColor() : kColorBase;
  const COLORREF text = ResolveColor(textId == kColorBase ? 0x1000018 : textId);
  const COLORREF back = ResolveColor(backId == kColorBase ? 0x1000002 : backId);
  // Bit 1 of state marks a selected line and bit 2 an inverted one; 3 is both.
  const bool selected = state & 1, inverted = state & 2;
  COLORREF drawnText = inverted ? back : text;
  COLORREF drawnBack = inverted ? text : back;
  // The selection tint appears only for kinds with multiple selection and while the window is
  // active. It starts from the exchanged colours when the line is also inverted.
  if (selected && AllowsMultipleSelection() && g.active) drawnBack = InterpolateColor(0.8, drawnBack, drawnText);
  // Dimming comes last, so the text is mixed with the background that will really be drawn.
  if (row && row->IsDimmed()) drawnText = InterpolateColor(0.7, drawnText, drawnBack);
  g.rowText = drawnText;
  g.rowBackground = drawnBack;
}

void QVColumnedWnd2::FillCellBackground(const Row&, nbui::draw::Canvas& canvas, const RECT& line,
                                        const RECT& clip) {
  const RECT r = RectIntersection(line, clip);
  if (!RectIsEmpty(r)) canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(grid_->rowBackground));
}

void QVColumnedWnd2::DrawRow(const Row& row, nbui::draw::Canvas& canvas, const RECT& line, const RECT& clip) {
  if (!row) return;
  auto& g = *grid_;
  // The context and the arguments live on the stack and point into grid_, so they are valid only
  // during the DrawRow call below.
  CellDrawContext ctx;
  ctx.canvas = &canvas;
  ctx.font = g.fonts[1];
  ctx.textColor = g.rowText;
  ctx.backgroundColor = g.rowBackground;
  ctx.colors = &g;
  ctx.longColor = g.style.CRLONG.value.value;
  ctx.shortColor = g.style.CRSHORT.value.value;
  // The time is taken once per row, so that cells of one row cannot disagree about it.
  ctx.nowTicks = plat::UtcNowTicks();
  ctx.today = CurrentDayNumber();
  QVConfig* config = Config();
  // Either the configuration or its layout section may be absent, and the flag is then false.
  ctx.twoDecimals = config && LayoutOf(config) && LayoutOf(config)->twoDecCol.value;
  ctx.active = g.active;
  ctx.securityMaster = Context().SecurityMaster();
  RowDrawArgs args;
  args.ctx = &ctx;
  args.rowRect = line;
  args.updateRect = clip;
  // Columns and spans must have equal length and order, which RecalcLayout sees to.
  args.columns = &g.shownSpecs;
  args.spans = &g.spans;
  args.border = g.style.BORDER.value != 0;
  for (int i = 0; i < 5; ++i) args.fonts[i] = g.fonts[i];
  row->DrawRow(args);
}

// Messages: scrolling, the wheel and the children's notifications.

LRESULT QVColumnedWnd2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto& g = *grid_;
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as erased, as PaintContent fills it; erasing here as well would
      // cause flicker.
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelChange();
        return 0;
      }
      if (lParam == 0 && OnGridCommand(LOWORD(wParam))) return 0;
      break;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr && hdr->idFrom == kHeaderId && hdr->code == HDN_ITEMCHANGED) {
        OnHeaderItemChanged(reinterpret_cast<const NMHEADER*>(lParam)->iItem);
        return 0;
      }
      if (hdr && hdr->idFrom == kHeaderId && hdr->code == HDN_ENDDRAG) {
        // The header sends this before it applies the new order, so the order is read later from a
        // timer. Drags reported during the grid's own updates are ignored.
        if (!g.inUpdate && !g.widthSync) SetTimer(kHeaderChangedTimer, 0);
        return 0;
      }
      if (hdr && hdr->idFrom == kHeaderId && (hdr->code == HDN_ITEMCLICK || hdr->code == HDN_ITEMDBLCLICK)) {
        // Double clicks are swallowed, and so are clicks that the header does not mark as its own
        // sending; the rest change the sorting.
        if (hdr->code == HDN_ITEMDBLCLICK || !g.header || !g.header->IsSendingClick()) return 0;
        OnHeaderItemClick(reinterpret_cast<const NMHEADER*>(lParam)->iItem);
        return 0;
      }
      break;
    }
    case WM_VSCROLL:
      if (g.list && g.list->GetSafeHwnd()) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        g.vScroll->GetScrollInfo(&info, SIF_ALL);
        const int page = static_cast<int>(info.nPage);
        // Steps start from the grid's own position and not from the bar's.
        int pos = g.vPosition;
        switch (LOWORD(wParam)) {
          case SB_LINEUP: pos -= 1; break;
          case SB_LINEDOWN: pos += 1; break;
          case SB_PAGEUP: pos -= page; break;
          case SB_PAGEDOWN: pos += page; break;
          // The message carries the thumb position in 16 bits, so positions beyond 32767 cannot be
          // expressed.
          case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = static_cast<int16_t>(HIWORD(wParam)); break;
          case SB_TOP: pos = 0; break;
          case SB_BOTTOM: pos = info.nMax - page; break;
          default: break;
        }
        // With nMax 99 and page 19 the highest top line is 81, the same limit that RecalcLayout
        // uses.
        pos = std::max(0, std::min(pos, info.nMax - page + 1));
        if (pos != g.vPosition) g.EnsureVisible(pos, true);
      }
      return 0;
    case WM_LBUTTONUP:
      // A press that began in the list ends there.
      if (g.list && g.list->GetSafeHwnd() && ctl::InRect(g.listRect, ctl::PointOf(lParam))) {
        // The point is relative to this window and has to be converted before the list can use it.
        CPoint p = ctl::PointOf(lParam);
        MapWindowPoints(g.list.get(), &p, 1);
        g.list->SendMessage(WM_LBUTTONUP, wParam, MAKELPARAM(p.x, p.y));
      }
      break;
    case WM_HSCROLL:
      if (g.list && g.list->GetSafeHwnd() && g.hScroll && g.hScroll->GetSafeHwnd()) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        g.hScroll->GetScrollInfo(&info, SIF_ALL);
        const int page = static_cast<int>(info.nPage);
        int pos = g.hPosition;
        switch (LOWORD(wParam)) {
          // A line step is an eighth of the page and at least 1 pixel: a page of 600 moves by 75.
          case SB_LINELEFT: pos -= std::max(1, page / 8); break;
          case SB_LINERIGHT: pos += std::max(1, page / 8); break;
          case SB_PAGELEFT: pos -= page; break;
          case SB_PAGERIGHT: pos += page; break;
          case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = static_cast<int16_t>(HIWORD(wParam)); break;
          case SB_LEFT: pos = 0; break;
          case SB_RIGHT: pos = info.nMax - page; break;
          default: break;
        }
        pos = std::max(0, std::min(pos, info.nMax - page));
        const int left = g.listRect.left - pos;
        if (g.header && g.header->GetSafeHwnd() && left != g.headerRect.left) {
          // Both edges move by the same amount, so the header keeps its width while it scrolls.
          g.headerRect.right += left - g.headerRect.left;
          g.headerRect.left = left;
          g.header->MoveWindow(g.headerRect.left, g.headerRect.top, g.headerRect.right - g.headerRect.left,
                               g.headerRect.bottom - g.headerRect.top, TRUE);
        }
        if (pos != g.hPosition) {
          // Shifts the stored cell spans by the difference instead of running a full layout. Going
          // from 30 to 50 moves them 20 to the left. hPosition still has to hold the old value
          // here.
          for (auto& span : g.spans) {
            span.first -= pos - g.hPosition;
            span.second -= pos - g.hPosition;
          }
          g.hPosition = pos;
          g.hScroll->SetScrollPos(pos);
          g.list->Invalidate(FALSE);
        }
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (Kind().wheelScrolling && g.vScroll && g.vScroll->GetSafeHwnd() && g.vScroll->IsWindowVisible() &&
          g.list) {
        // Small wheel movements add up until they make a line of 40 units. A movement of 120 gives
        // 3 lines; 100 gives 2 and leaves 20 for the next message. Negative remainders keep their
        // sign.
        g.wheelRemainder += static_cast<int16_t>(HIWORD(wParam));
        const int lines = g.wheelRemainder / 40;
        g.wheelRemainder %= 40;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        g.vScroll->GetScrollInfo(&info, SIF_ALL);
        // A positive wheel value moves towards the top, hence the subtraction; the limit is the
        // same as for WM_VSCROLL.
        const int top = std::max(0, std::min(g.vPosition - lines, info.nMax - static_cast<int>(info.nPage) + 1));
        if (top != g.vPosition) g.EnsureVisible(top, true);
        return 1;
      }
      break;
    case WM_TIMER:
      if (wParam == kHeaderChangedTimer) {
        const LRESULT result = QVBaseWnd2::WindowProc(message, wParam, lParam);
        OnHeaderChangedTimer();
        return result;
      }
      break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // A null brush means that the grid has no colours for this control, and the message goes on
      // to the base.
      if (HBRUSH brush = ControlColours(message, reinterpret_cast<CDC*>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_DESTROY:
      // Reports the rows as removed while the window still exists. The loop walks allRows itself,
      // so OnRowRemoved must not add to or erase from it.
      for (const auto& row : g.allRows) OnRowRemoved(row);
      break;
    default:
      break;
  }
  return QVBaseWnd2::WindowProc(message, wParam, lParam);
}

HBRUSH QVColumnedWnd2::ControlColours(UINT message, CDC* dc, HWND child) {
  auto& g = *grid_;
  // The header and its null device context get no colours from here.
  if (!dc || (g.header && child == g.header->GetSafeHwnd())) return nullptr;
  const auto brush = [](COLORREF colour) -> HBRUSH {
    CBrush* b = QVResources::Get().GetBrush(colour);
    return b ? static_cast<HBRUSH>(*b) : nullptr;
  };
  // The list takes the grid's background colour, and only for the list box message.
  if (g.list && child == g.list->GetSafeHwnd())
    return message == WM_CTLCOLORLISTBOX ? brush(ResolveColor(0x1000002)) : nullptr;
  const COLORREF tc = g.style.TC.value.value, bc = g.style.BC.value.value, fc = g.style.FC.value.value;
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      dc->SetTextColor(0x000000);
      dc->SetBkMode(TRANSPARENT);
      dc->SetBkColor(0x6F7F6C);
      return brush(0x6F7F6C);
    case WM_CTLCOLOREDIT: {
      // The same colour serves as text background and brush, so the text shows no box of its own
      // inside the field.
      const COLORREF back = InterpolateColor(0.4, fc, bc);
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(InterpolateColor(0.9, tc, bc));
      dc->SetBkColor(back);
      return brush(back);
    }
    case WM_CTLCOLORSTATIC:
      dc->SetBkMode(TRANSPARENT);
      return brush(0x404040);
    default:
      return nullptr;
  }
}

void QVColumnedWnd2::OnHeaderItemClick(int item) {
  // Changes the sort state of the clicked column through a copy of the specs, then applies the
  // settings and marks the rows as changed.
  auto& g = *grid_;
  if (!Kind().sortByHeader || g.style.SCV.value == 3 || item < 0) return;
  // A copy, because SetColumnSpecs compares its argument with the stored list; editing the stored
  // list in place would leave no difference to notice.
  auto specs = g.style.COLS.value;
  const int index = g.SpecIndexOfItem(item);
  if (index < 0 || index >= static_cast<int>(specs.size())) return;
  // Not sorted, ascending, descending, not sorted; one sort column unless SST is set.
  const int was = specs[index].sort;
  // In the stored values the cycle is 1 to 0, 0 to 2 and 2 to 1.
  const int next = was == 1 ? 0 : was == 0 ? 2 : 1;
  // When the clicked column becomes or stays a sort column, the others are set to unsorted first,
  // unless SST allows several. Its own value is written afterwards, as the loop resets it too.
  if ((was == 1 || was == 0) && g.style.SST.value == 0)
    for (auto& spec : specs) spec.sort = 1;
  specs[index].sort = next;
  SetColumnSpecs(specs);
  UpdateWnd();
  MarkAllRowsChanged();
}

// Gives direct access to the stored list. Changes made through the reference bypass Set, and a
// later SetColumnSpecs with the same contents then finds nothing to do.
std::vector<ColumnSpec>& QVColumnedWnd2::GetColumnSpecs() { return grid_->style.COLS.value; }

void QVColumnedWnd2::SetColumnSpecs(const std::vector<ColumnSpec>& specs) {
  auto& cols = grid_->style.COLS;
  // An equal list is not set again, so repeated calls with the same columns have no effect.
  if (!ColumnSpecListEquals(cols.value, specs)) cols.Set(specs);
}

}  // namespace nbui::grid
