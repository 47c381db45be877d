/*
 * Turns account figures into the lines of a window and draws them. A value line makes its cell
 * once, in its constructor, and shares it with the grid row. Update then runs the stored getter,
 * reduces a component figure to one number and writes it through SetIfChanged, whose result it
 * returns. Drawing comes later and from the cell alone, which formats the stored value, picks a
 * colour and hands the text runs to DrawRuns. ShownText builds the same text for measuring, so a
 * change to one must be made in the other.
 */
#include "ui/account/AccountWnd2Rows.h"

#include <algorithm>
#include <cmath>

#include "runtime/NumberText.h"
#include "ui/account/AccountWnd2RowIds.h"
#include "ui/draw/ClickText.h"

using nbaccounts::Account;
using nborders::BPAmount;
using nborders::BPCount;

using nbui::grid::CellData;
using nbui::grid::CellDataAtomic;
using nbui::grid::CellDrawContext;
using nbui::grid::CellMargin;
using nbui::grid::CellPtr;
using nbui::grid::CellValueText;
using nbui::grid::ColumnID;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
namespace nbui::account {

using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

// The parameter has been moved from by the time the body runs, so the caption is read from
// this->spec. The label's alignment is settled here, from the window's setting at the time the
// line is made.
AccountWnd2Row::AccountWnd2Row(QVAccountWnd2Impl* impl, AccountWnd2Spec spec)
    : RowData(0, true), spec(std::move(spec)), impl(impl) {
  labelCell = std::make_shared<LabelCell>(this->spec.caption, LabelsLeft());
  SetCell(accountwnd::COL_LABEL, labelCell);
}

// ---- divider ---------------------------------------------------------------------------------

void DividerRow::DrawRow(const RowDrawArgs& args) {
  if (!args.ctx || !args.ctx->canvas) return;
  CellDrawContext& ctx = *args.ctx;
  BitsView view = ctx.canvas->GetView();
  const RECT r = args.rowRect;
  auto u = [](double n) { return CellMargin(n); };
  const COLORREF c = InterpolateColor(0.9, ctx.Resolve(AccountWnd2Colors::kRowLabel), ctx.Resolve(AccountWnd2Colors::kText));
  // The rule sits below the middle: with CellMargin returning its argument, a row from 0 to 30
  // gives 15 + 10 - 6 = 19.
  const int32_t y = (r.top + r.bottom) / 2 + (r.bottom - r.top) / 3 - u(6);
  if (spec.caption.empty() || spec.caption == "Divider") {
    // The two parts add up to u(2) whatever it rounds to: 2 splits into 2 above y and 0 below, 3
    // into 2 and 1. Being static, they keep the margin of the first draw.
    static const int32_t a = u(2) / 2 + 1;
    static const int32_t b = u(2) - a;
    view.FillRectColorRef(RECT{r.left + u(4), y - a, r.right - u(4), y + b}, c);
    return;
  }
  const nbui::draw::TextFont* font = args.fonts[4] ? args.fonts[4] : ctx.font;
  // Measured with the font that draws it below, since the gap between the rules is cut to this
  // width.
  const int32_t t = ctx.canvas->Measurer().GetTextExtent(spec.caption, font).cx;
  auto rule = [&](int32_t from, int32_t to) {
    // A caption wider than the room turns the ends round, and the rule is then left out.
    if (from < to) view.FillRectColorRef(RECT{from, y - u(1), to, y + u(1)}, c);
  };
  RECT caption{0, r.top + (r.bottom - r.top) / 3 - u(2), 0, r.bottom - u(2)};
  if (LabelsLeft()) {
    // With margins taken as they are, a row starting at 0 and a caption 50 wide: the first rule
    // runs from 4 to 10, the caption box from 14 to 69 and the second rule starts at 71.
    rule(r.left + u(4), r.left + u(10));
    rule(r.left + u(5) + u(16) + t, r.right - u(4));
    caption.left = r.left + u(14);
    caption.right = r.left + u(5) + u(14) + t;
  } else {
    // The boundary between the label and the value column.
    const int32_t x = args.spans && args.spans->size() > 1 ? (*args.spans)[1].first : (r.left + r.right) / 2;
    // The caption ends just before the value column. With x at 100 and a caption 50 wide, the
    // first rule ends at 40, the caption box runs from 45 to 95 and the second rule starts at 100.
    rule(r.left + u(4), x - t - u(10));
    rule(x, r.right - u(4));
    caption.left = x - t - u(5);
    caption.right = x - u(5);
  }
  ctx.canvas->DrawTextInRect(spec.caption, font, c, caption, 1, 2);
}

// ---- cell texts ------------------------------------------------------------------------------

namespace accountcells {

std::string Money(double v) {
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = 2;
  style.maxDecimals = 2;
  return std::string(FormatNumberText(buffer, v, style));
}

std::string Count(int64_t v) {
  NumberBuffer buffer;
  return std::string(FormatIntegerText(buffer, v, true, SignMode::kMinusOnly));
}

// Since NaN ties with every number, sorting by this leaves no fixed place for it.
int CompareNumbers(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return 0;
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Measures all runs first, because centring and right alignment need the total width. In a cell
// from 0 to 100, runs of 60 in total start at 20 when centred, and at 40 less the margin when
// right aligned. Runs wider than the cell start at its left edge, so the beginning of the text
// stays visible.
void DrawRuns(CellDrawContext& ctx, const RECT& rect, const std::vector<Run>& runs, int32_t alignment) {
  if (!ctx.canvas) return;
  std::vector<int32_t> widths;
  int32_t total = 0;
  for (const Run& run : runs) total += widths.emplace_back(ctx.TextWidth(run.text));
  const int32_t room = rect.right - rect.left;
  int32_t x = alignment == 2 ? rect.right - total - CellMargin(4) : alignment == 1 ? rect.left + (room - total) / 2 : rect.left;
  x = std::max<int32_t>(x, rect.left);
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i].text.empty())
      ctx.canvas->DrawTextInRect(runs[i].text, ctx.font, runs[i].colour, RECT{x, rect.top, rect.right, rect.bottom}, 0, 1);
    x += widths[i];
  }
}

}  // namespace accountcells

namespace {

// The overload follows the cell's number type: the templates below get two decimals for double and
// a whole number for int32_t without asking which they hold.
std::string Text(double v) { return accountcells::Money(v); }
std::string Text(int32_t v) { return accountcells::Count(v); }

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Zero and NaN keep the plain text colour, as neither comparison in Sign holds for them. The
// setting is asked at each draw, so switching it needs no new value.
COLORREF FigureColour(const CellDrawContext& ctx, double v, bool signColoured, const QVAccountWnd2Impl* impl) {
  uint32_t id = AccountWnd2Colors::kText;
  if (signColoured && impl && impl->ColorizeMPL()) {
    const int s = Sign(v);
    if (s > 0) id = AccountWnd2Colors::kUp;
    if (s < 0) id = AccountWnd2Colors::kDown;
  }
  return ctx.Resolve(id);
}

std::string Indent(const QVAccountWnd2Impl* impl) { return impl && impl->LabelsLeft() ? std::string() : "  "; }

}  // namespace

// The type check has to come first: it is what allows the static_cast. Cells of different kinds
// tie.
template <class N>
int AccountValueCell<N>::Compare(const CellData& other) const {
  if (other.ValueType() != this->ValueType()) return 0;
  return accountcells::CompareNumbers(this->value, static_cast<const CellDataAtomic<N>&>(other).value);
}

template <class N>
std::string AccountValueCell<N>::ShownText() const {
  return Indent(impl) + Text(this->value);
}

template <class N>
std::string AccountPairCell<N>::ShownText() const {
  return Indent(impl) + Text(this->value.first) + separator + Text(this->value.second);
}

std::string AccountTextCell::ShownText() const { return Indent(impl) + value; }

template <class N>
void AccountValueCell<N>::Draw(CellDrawContext& ctx, const RECT& rect) const {
  accountcells::DrawRuns(ctx, rect, {{Indent(impl) + Text(this->value), FigureColour(ctx, this->value, signColoured, impl)}},
                         alignment);
}

// The second figures decide only when the first ones tie, which includes a NaN in either first
// figure.
template <class N>
int AccountPairCell<N>::Compare(const CellData& other) const {
  if (other.ValueType() != this->ValueType()) return 0;
  const auto& o = static_cast<const CellDataAtomic<std::pair<N, N>>&>(other).value;
  if (int r = accountcells::CompareNumbers(this->value.first, o.first)) return r;
  return accountcells::CompareNumbers(this->value.second, o.second);
}

// Differs from ShownText: there is no indentation, and counts are joined by "/" whatever the
// cell's separator is, so 1200 and 5 give "1,200/5".
template <class N>
std::string AccountPairCell<N>::GetText() const {
  if constexpr (std::is_same_v<N, double>) return CellValueText<std::pair<double, double>>::Of(this->value);
  else return Text(this->value.first) + "/" + Text(this->value.second);
}

template <class N>
void AccountPairCell<N>::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const COLORREF plain = ctx.Resolve(AccountWnd2Colors::kText);
  if (!signColoured) {
    accountcells::DrawRuns(ctx, rect, {{Indent(impl) + Text(this->value.first) + separator + Text(this->value.second), plain}},
                           alignment);
    return;
  }
  // Three runs, so that each figure takes the colour of its own sign. With "ColorizeMPL" off both
  // figures fall back to the text colour, but the separator stays white.
  accountcells::DrawRuns(ctx, rect,
                         {{Indent(impl) + Text(this->value.first), FigureColour(ctx, this->value.first, true, impl)},
                          {separator, COLORREF{0xFFFFFF}},
                          {Text(this->value.second), FigureColour(ctx, this->value.second, true, impl)}},
                         alignment);
}

// The member bodies are visible only here, so a cell over another number type needs its own line
// or it will not link.
template class AccountValueCell<double>;
template class AccountValueCell<int32_t>;
template class AccountPairCell<double>;
template class AccountPairCell<int32_t>;

// Tries each cell kind in turn; a line without a value cell fails every cast and gives the empty
// text. A new kind of value cell has to be added here, or its text counts as empty when columns
// are fitted.
std::string ShownValueText(const RowData& row) {
  const CellPtr& cell = row.GetCell(accountwnd::COL_VALUE);
  const CellData* c = cell.get();
  if (auto* v = dynamic_cast<const AccountValueCell<double>*>(c)) return v->ShownText();
  if (auto* v = dynamic_cast<const AccountValueCell<int32_t>*>(c)) return v->ShownText();
  if (auto* v = dynamic_cast<const AccountPairCell<double>*>(c)) return v->ShownText();
  if (auto* v = dynamic_cast<const AccountPairCell<int32_t>*>(c)) return v->ShownText();
  if (auto* v = dynamic_cast<const AccountTextCell*>(c)) return v->ShownText();
  return {};
}

void AccountTextCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (!ctx.canvas) return;
  const std::string text = Indent(impl) + value;
  if (!text.empty()) ctx.canvas->DrawTextInRect(text, ctx.font, ctx.Resolve(AccountWnd2Colors::kText), rect, 0, 0);
}

// ---- value rows ------------------------------------------------------------------------------

ValueRowBase<BPAmount>::ValueRowBase(const ColumnID* id) {
  // A null identifier reads as one without an argument and so selects all three components. The
  // conditional yields a temporary string, which the reference keeps alive to the end of the
  // constructor.
  const std::string& argument = id ? id->GetArgument() : std::string();
  if (argument.empty()) {
    futures = stocks = options = true;
  } else if (argument == "F") {
    futures = true;
  } else if (argument == "E") {
    stocks = options = true;
  } else if (argument == "O") {
    options = true;
  }
}

// With components {999, 10, 20, 30}, no argument gives 60, "E" gives 50, "O" gives 30, and an
// unknown argument gives 0.
double ValueRowBase<BPAmount>::Select(const BPAmount& v) const {
  return (futures ? v.c[1] : 0) + (stocks ? v.c[2] : 0) + (options ? v.c[3] : 0);
}

int32_t ValueRowBase<BPAmount>::Select(const BPCount& v) const {
  return (futures ? v.second : 0) + (stocks ? v.equity : 0) + (options ? v.option : 0);
}

bool IsSignColouredRow(const ColumnID* id) {
  using namespace accountwnd;
  return id == ROW_MARKED_PL.get() || id == ROW_OPEN_PL.get() || id == ROW_CLOSED_PL.get() ||
         id == ROW_LONG_SHORT_MPL.get();
}

namespace {

// Component figures shrink to the selected sum; plain numbers and text pass through. The choice is
// made at compile time, as Select has no form for the other types.
template <class T, class Base>
auto Reduce(const T& v, const Base& components) {
  if constexpr (std::is_same_v<T, BPAmount> || std::is_same_v<T, BPCount>) return components.Select(v);
  else return v;
}

// Returns the cell with its own type, so the line can write to it without a cast while the grid
// row holds the same object.
template <class Cell>
std::shared_ptr<Cell> MakeValueCell(RowData& row, QVAccountWnd2Impl* impl, std::shared_ptr<Cell> cell) {
  cell->fontIndex = 2;
  row.SetCell(accountwnd::COL_VALUE, cell);
  return cell;
}

}  // namespace

template <class T>
ValueRow<T>::ValueRow(QVAccountWnd2Impl* impl, AccountWnd2Spec spec, AccountGetter<T> getter)
    : DataRow(impl, std::move(spec)), getter(std::move(getter)), components(this->spec.row.get()) {
  cell = MakeValueCell(*this, impl, std::make_shared<Cell>(impl));
}

// The getter is called even when the window has no account and then receives null, so it must cope
// with that. Text cells have no signColoured member, hence the compile-time test.
template <class T>
bool ValueRow<T>::Update() {
  const Figure v = Reduce(getter(RowAccount()), components);
  if constexpr (!std::is_same_v<T, std::string>) {
    if (IsSignColouredRow(spec.row.get())) cell->signColoured = true;
  }
  return cell->SetIfChanged(v);
}

template <class T>
ValueRow2<T>::ValueRow2(QVAccountWnd2Impl* impl, AccountWnd2Spec spec, AccountGetter<T> first, std::string separator,
                        AccountGetter<T> second)
    : DataRow(impl, std::move(spec)),
      first(std::move(first)),
      second(std::move(second)),
      components(this->spec.row.get()) {
  cell = MakeValueCell(*this, impl, std::make_shared<Cell>(impl, std::move(separator)));
}

template <class T>
bool ValueRow2<T>::Update() {
  // Fetched once, so that both figures of the pair come from the same account.
  const Account* account = RowAccount();
  const std::pair<Figure, Figure> v{Reduce(first(account), components), Reduce(second(account), components)};
  if (IsSignColouredRow(spec.row.get())) cell->signColoured = true;
  return cell->SetIfChanged(v);
}

// A line over another figure type must be listed here as well, since its constructor and Update
// are defined in this file.
template class ValueRow<double>;
template class ValueRow<std::string>;
template class ValueRow<BPAmount>;
template class ValueRow<BPCount>;
template class ValueRow2<double>;
template class ValueRow2<BPAmount>;
template class ValueRow2<BPCount>;

}  // namespace nbui::account
