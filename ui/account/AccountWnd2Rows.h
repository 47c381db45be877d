#pragma once
// The lines of the columned account window: a caption under COL_LABEL and, for value
// lines, the figure under COL_VALUE. Lines are made by AccountWnd2RowFactory for one spec,
// refreshed through Update (true when the shown value changed) and never change their spec.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Business/orders/BPAmount.h"
#include "ui/account/AccountWnd2Spec.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/RowData.h"

namespace nbaccounts { class Account; }
namespace nbbusiness { class Application; }

namespace nbui::account {

// Symbolic grid colours of the account lines.
namespace AccountWnd2Colors {
constexpr uint32_t kRowLabel = 0x1000019;
constexpr uint32_t kText = 0x1000018;
constexpr uint32_t kUp = 0x1000007;
constexpr uint32_t kDown = 0x100000B;
}  // namespace AccountWnd2Colors

// What the lines read of their window. The window's implementation object answers from the
// window; tests answer from fixtures.
class QVAccountWnd2Impl {
 public:
  virtual ~QVAccountWnd2Impl() = default;
  // The account the window shows; null without one.
  virtual const nbaccounts::Account* GetAccount() const = 0;
  // The grid's label alignment ("LA"): labels left, values without indentation.
  virtual bool LabelsLeft() const = 0;
  // The layout section's "ColorizeMPL".
  virtual bool ColorizeMPL() const = 0;
  // The session the window shows (its trading day and session); null without one.
  virtual nbbusiness::Application* Session() const = 0;
};

// The caption of a line: the caption and two blanks, single line, left when labels are left
// aligned and right otherwise, in the row-label colour with font slot 4.
class LabelCell : public nbui::grid::StringCell {
 public:
  LabelCell(const std::string& caption, bool labelsLeft)
      : nbui::grid::StringCell(caption + "  ", labelsLeft ? 0x20 : 0x22) {
    textColor = AccountWnd2Colors::kRowLabel;
    fontIndex = 4;
  }
  uint32_t GetTextColor() const override { return AccountWnd2Colors::kRowLabel; }
  int32_t GetFontIndex() const override { return 4; }
};

class AccountWnd2Row : public nbui::grid::RowData {
 public:
  AccountWnd2Row(QVAccountWnd2Impl* impl, AccountWnd2Spec spec);
  // Recomputes the value from the window's account; true when the shown value changed.
  virtual bool Update() { return false; }
  bool RefreshCells() override { return Update(); }
  const nbaccounts::Account* RowAccount() const { return impl ? impl->GetAccount() : nullptr; }
  bool LabelsLeft() const { return impl && impl->LabelsLeft(); }

  const AccountWnd2Spec spec;
  QVAccountWnd2Impl* const impl;
  std::shared_ptr<LabelCell> labelCell;
  // The line's place: the window shows its lines by this number (the grid keeps its own
  // arrival sequence).
  int32_t orderNumber = 0;
};

// A caption without a value; also what an identifier without a factory becomes.
class DataRow : public AccountWnd2Row {
 public:
  using AccountWnd2Row::AccountWnd2Row;
};

// A separating line half again as tall as the others, drawn whole by itself: one rule for
// the caption "Divider" or an empty one, else the caption between two thin rules.
class DividerRow : public AccountWnd2Row {
 public:
  using AccountWnd2Row::AccountWnd2Row;
  int32_t GetHeight(int32_t defaultHeight) const override { return defaultHeight * 3 / 2; }
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
};

namespace accountcells {
// Two decimals with "," grouping and "-" on negatives; "inf", "-inf", "nan".
std::string Money(double v);
// Whole numbers with "," grouping.
std::string Count(int64_t v);
// 0 when either is NaN, else the numeric order.
int CompareNumbers(double a, double b);
// Text runs drawn one after the other in a cell: left (0), centred (1) or right (2).
struct Run {
  std::string text;
  COLORREF colour;
};
void DrawRuns(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect, const std::vector<Run>& runs, int32_t alignment);
}  // namespace accountcells

// Component selection of the BP and count figures, read from the identifier's argument:
// none all three, "F" futures, "E" stocks and options, "O" options, anything else none.
template <class T>
class ValueRowBase {};
template <>
class ValueRowBase<nborders::BPAmount> {
 public:
  explicit ValueRowBase(const nbui::grid::ColumnID* id);
  // The sum of the selected components 1 to 3 (component 0 is never read).
  double Select(const nborders::BPAmount& v) const;
  int32_t Select(const nborders::BPCount& v) const;
  bool futures = false, stocks = false, options = false;
};

// The value cell of the numeric lines: the figure in two decimals (counts without), after
// two blanks unless labels are left aligned; sign-coloured lines use the up and down colours
// while "ColorizeMPL" is on.
template <class N>
class AccountValueCell : public nbui::grid::CellDataAtomic<N> {
 public:
  explicit AccountValueCell(QVAccountWnd2Impl* impl) : impl(impl) {}
  int Compare(const nbui::grid::CellData& other) const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
  // The text the cell draws (the window measures it to fit its columns).
  std::string ShownText() const;
  QVAccountWnd2Impl* impl;
  bool signColoured = false;
  int32_t alignment = 1;
};

// Two figures with their separator; with sign colours the separator is white.
template <class N>
class AccountPairCell : public nbui::grid::CellDataAtomic<std::pair<N, N>> {
 public:
  AccountPairCell(QVAccountWnd2Impl* impl, std::string separator) : impl(impl), separator(std::move(separator)) {}
  int Compare(const nbui::grid::CellData& other) const override;
  std::string GetText() const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
  std::string ShownText() const;
  QVAccountWnd2Impl* impl;
  std::string separator;
  bool signColoured = false;
  int32_t alignment = 1;
};

// The text value cell: drawn left and top in the text colour, after two blanks unless
// labels are left aligned.
class AccountTextCell : public nbui::grid::CellDataAtomic<std::string> {
 public:
  explicit AccountTextCell(QVAccountWnd2Impl* impl) : impl(impl) {}
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
  std::string ShownText() const;
  QVAccountWnd2Impl* impl;
  int32_t alignment = 1;
};

// The text a line's value cell draws; empty for a line without one.
std::string ShownValueText(const nbui::grid::RowData& row);

// Whether the line is one of the four sign-coloured identifiers themselves (not a variant).
bool IsSignColouredRow(const nbui::grid::ColumnID* id);

template <class T>
using AccountGetter = std::function<T(const nbaccounts::Account*)>;

// A line of one figure. Numbers and text show the getter's result; BP and count figures the
// sum of the selected components.
template <class T>
class ValueRow : public DataRow {
 public:
  using Figure = std::conditional_t<std::is_same_v<T, std::string>, std::string,
                                    std::conditional_t<std::is_same_v<T, nborders::BPCount>, int32_t, double>>;
  using Cell = std::conditional_t<std::is_same_v<T, std::string>, AccountTextCell, AccountValueCell<Figure>>;

  ValueRow(QVAccountWnd2Impl* impl, AccountWnd2Spec spec, AccountGetter<T> getter);
  bool Update() override;
  std::shared_ptr<Cell> cell;
  AccountGetter<T> getter;
  ValueRowBase<nborders::BPAmount> components;
};

// A line of two figures joined by a separator.
template <class T>
class ValueRow2 : public DataRow {
 public:
  using Figure = std::conditional_t<std::is_same_v<T, nborders::BPCount>, int32_t, double>;
  using Cell = AccountPairCell<Figure>;

  ValueRow2(QVAccountWnd2Impl* impl, AccountWnd2Spec spec, AccountGetter<T> first, std::string separator,
            AccountGetter<T> second);
  bool Update() override;
  std::shared_ptr<Cell> cell;
  AccountGetter<T> first, second;
  ValueRowBase<nborders::BPAmount> components;
};

}  // namespace nbui::account
