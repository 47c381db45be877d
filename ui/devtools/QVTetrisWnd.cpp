#include "ui/devtools/QVTetrisWnd.h"

#include <algorithm>
#include <new>

#include "config/QVConfigHandlers.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigWindows.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/grid/GridCells.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::MakeLongCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbconfig::ConfigValueLong;
using nbconfig::QVConfig;
using plat::POINT;
using plat::RECT;
using nbui::draw::DisplayElement;
using nbui::controls::GetDrawFont;
using nbui::controls::PointsToPixels;

namespace nbui::devtools {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

namespace tetriscols {
const ColumnIDPtr COL_KEY = ColumnID::Get("COL_KEY");
const ColumnIDPtr COL_VALUE = ColumnID::Get("COL_VALUE");
}  // namespace tetriscols

using namespace tetriscols;

namespace {

constexpr const char* kTetrisCategory = "Tetris";
constexpr int32_t kCellPx = 20;

int32_t Scaled(double v) { return DpiPoints::ToPixelsCached(v); }

ConfigValueLong* GlobalHigh(QVConfig* config) {
  return config && WindowsOf(config) ? &WindowsOf(config)->TetrisHighScore : nullptr;
}

std::shared_ptr<RowData> MakeTetrisRow(const char* key) {
  auto row = std::make_shared<RowData>(0, false);
  row->SetCell(COL_KEY, std::make_shared<StringCell>(key));
  row->SetCell(COL_VALUE, MakeLongCell(0));
  return row;
}

}  // namespace

LayoutTetrisWnd::LayoutTetrisWnd() {
  windowKind = QVTetrisWndKind();
  creator = NewQVTetrisWnd;
  SetRectPoints(200, 0, 400, 410);
  defaultCategory = kTetrisCategory;
  catalogue[COL_KEY] = ColumnDef(COL_KEY, "Key", 100, kTetrisCategory);
  catalogue[COL_VALUE] = ColumnDef(COL_VALUE, "Value", 300, kTetrisCategory);
  columnSets["Default"] = {ColumnSpec(COL_KEY, "Key", 100, 0), ColumnSpec(COL_VALUE, "Value", 299, 1)};
}

QVWnd* NewQVTetrisWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVTetrisWnd(context); }

void InstallTetrisWnd() {
  SetLayoutTypeMaker("Tetris", [](nbconfig::QVConfig*) { return std::make_shared<LayoutTetrisWnd>(); });
}

// ---- the board ------------------------------------------------------------------------------

Tetris::DEEngine::DEEngine(const TetrisGame& game)
    : DisplayElement(0, 0, Scaled(10) + game.Width() * kCellPx, Scaled(10) + game.Height() * kCellPx), game_(game) {}

void Tetris::DEEngine::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const RECT clip = canvas.GetRect();
  auto fill = [&](RECT r, uint32_t rgb) {
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
    if (r.left < r.right && r.top < r.bottom)
      canvas.GetView().FillRect(r, 0xFF000000u | rgb);
  };
  const int32_t two = Scaled(2), one = Scaled(1), five = Scaled(5), ten = Scaled(10);
  fill(RECT{x + two, y + two, x + width - two, y + height - two}, 0xFFFFFF);
  const TetrisGame::Board& board = game_.Cells();
  for (int32_t i = 0; i < game_.Height(); ++i)
    for (int32_t j = 0; j < game_.Width(); ++j) {
      const TetrisGame::Cell& cell = board[i][j];
      if (cell.state == TetrisGame::kEmpty) continue;
      RECT square{x + five + kCellPx * j, y + five + kCellPx * i, 0, 0};
      square.right = square.left + kCellPx;
      square.bottom = square.top + kCellPx;
      if (cell.state == TetrisGame::kClearing) {
        const int32_t shrink = Scaled(ten - ten * game_.Animation() / TetrisGame::kClearTicks);
        square = RECT{square.left + shrink, square.top + shrink, square.right - shrink, square.bottom - shrink};
      }
      fill(RECT{square.left + one, square.top + one, square.right - one, square.bottom - one}, 0x000000);
      fill(RECT{square.left + 2 * one, square.top + 2 * one, square.right - 2 * one, square.bottom - 2 * one},
           TetrisGame::KindColour(cell.kind));
    }
  canvas.TextOut(x, y, std::to_string(game_.Level()), GetDrawFont("Arial", PointsToPixels(10), false, false), 0);
}

// ---- the game's companion -------------------------------------------------------------------

QVTetrisWndImpl::QVTetrisWndImpl(QVTetrisWnd& owner)
    : window(owner),
      game(Scaled(10), Scaled(20)),
      engine(std::make_shared<Tetris::DEEngine>(game)),
      scoreRow(MakeTetrisRow("Score")),
      windowHighRow(MakeTetrisRow("Window High")),
      globalHighRow(MakeTetrisRow("Global High")),
      tick([this] { OnTick(); }) {
  game.redraw = [this] {
    const RECT r = engine->Rect();
    window.nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
  };
  game.resetScore = [this] { SetScore(0); };
  game.addPoints = [this](int64_t points) { AddPoints(points); };
  game.NewGame();
}

QVTetrisWndImpl::~QVTetrisWndImpl() {
  game.redraw = nullptr;
  game.resetScore = nullptr;
  game.addPoints = nullptr;
}

void QVTetrisWndImpl::ShowNumber(const std::shared_ptr<RowData>& row, int64_t value) {
  row->SetCell(COL_VALUE, MakeLongCell(static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX))));
  if (window.GetSafeHwnd()) window.UpdateRow(row);
}

void QVTetrisWndImpl::SetScore(int64_t points) {
  score = points;
  ShowNumber(scoreRow, score);
  if (score > high.value) {
    high.Set(static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX)), true);
    windowHighShown = high.value;
    ShowNumber(windowHighRow, high.value);
  }
  if (ConfigValueLong* global = GlobalHigh(window.Config()); global && score > global->value) {
    global->Set(static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX)), true);
    globalHighShown = global->value;
    ShowNumber(globalHighRow, global->value);
  }
}

void QVTetrisWndImpl::OnTick() {
  game.Tick();
  tick.ScheduleAfter(TetrisGame::kTickPeriod);
}

// ---- the window -----------------------------------------------------------------------------

QVTetrisWnd::QVTetrisWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl_(std::make_unique<QVTetrisWndImpl>(*this)) {
  AddEntry("HIGH", &impl_->high, 2);
  // A value nobody watches announces no change.
  if (ConfigValueLong* global = GlobalHigh(Config()))
    globalHighWatch_ = std::make_unique<nbconfig::ConfigValueWatch>(global, [this] { ScheduleSettingsApply(); });
}

QVTetrisWnd::~QVTetrisWnd() {
  globalHighWatch_.reset();
  impl_.reset();
}

bool QVTetrisWnd::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutTetrisWnd>(*layout)) layout_ = std::static_pointer_cast<LayoutTetrisWnd>(layout);
  if (!QVColumnedWnd2::Create(std::move(layout))) return false;
  // A window opened without saved settings never loads its columns: the board and the rows
  // come with the window itself.
  AddGameParts();
  return true;
}

std::shared_ptr<Layout> QVTetrisWnd::GetLayout() { return layout_ ? layout_ : QVColumnedWnd2::GetLayout(); }

void QVTetrisWnd::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  AddGameParts();
}

void QVTetrisWnd::AddGameParts() {
  if (loaded_ || !GetSafeHwnd()) return;
  loaded_ = true;
  QVTetrisWndImpl& d = *impl_;
  for (const auto& row : {d.scoreRow, d.windowHighRow, d.globalHighRow}) AddRow(row);
  AddElement(d.engine);
  d.tick.ScheduleAfter(plat::kTicksPerSecond);
  UpdateWnd();
}

RECT QVTetrisWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  r.left = std::min<LONG>(r.right, r.left + impl_->engine->width);
  return r;
}

void QVTetrisWnd::UpdateWnd() {
  QVColumnedWnd2::UpdateWnd();
  QVTetrisWndImpl& d = *impl_;
  if (d.windowHighShown != d.high.value) {
    d.windowHighShown = d.high.value;
    d.ShowNumber(d.windowHighRow, d.high.value);
  }
  if (ConfigValueLong* global = GlobalHigh(Config()); global && d.globalHighShown != global->value) {
    d.globalHighShown = global->value;
    d.ShowNumber(d.globalHighRow, global->value);
  }
}

BOOL QVTetrisWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (impl_->game.Command(LOWORD(wParam))) return TRUE;
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

}  // namespace nbui::devtools
