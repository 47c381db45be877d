#pragma once
// One grid row: its cells keyed by column identity, its kind, arrival sequence,
// selectability and parent; the virtual operations through which the window asks a row
// to draw, compare, react to clicks and extend the context menu.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/NbAdt.h"
#include "ui/grid/CellData.h"
#include "ui/grid/ColumnSpec.h"

namespace plat { class CMenu; }

namespace nbui::grid {

class QVColumnedWnd2;

// What a row draws with: the cell context, the row's and the update rectangle, the shown
// columns with their pixel spans, the rule flag and the font table (entry 0 none).
struct RowDrawArgs {
  CellDrawContext* ctx = nullptr;
  plat::RECT rowRect{};
  plat::RECT updateRect{};
  const std::vector<ColumnSpec>* columns = nullptr;
  const std::vector<std::pair<int32_t, int32_t>>* spans = nullptr;  // left, right per column
  bool border = false;
  const nbui::draw::TextFont* fonts[5] = {};
};

class RowData : public nbcommon::nb_adt::algebra<RowData>, public std::enable_shared_from_this<RowData> {
 public:
  struct AddressHash {
    // 64-bit FNV-1a over the address bytes.
    size_t operator()(const ColumnID* id) const {
      uint64_t h = 14695981039346656037ull;
      auto v = reinterpret_cast<uintptr_t>(id);
      for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
      }
      return static_cast<size_t>(h);
    }
  };
  using CellMap = std::unordered_map<const ColumnID*, std::pair<ColumnIDPtr, CellPtr>, AddressHash>;

  RowData(int32_t kind, bool selectable);
  virtual ~RowData();

  virtual int32_t GetKind() const { return kind_; }
  virtual int CompareSequence(const RowData& other) const {
    return sequence < other.sequence ? -1 : (other.sequence < sequence ? 1 : 0);
  }
  virtual bool RefreshCells() { return false; }
  virtual std::string ToString() const;
  virtual void DrawRow(const RowDrawArgs& args);
  virtual void DrawCell(const RowDrawArgs& args, const ColumnSpec& spec, const plat::RECT& cellRect, uint32_t rowTextColor);
  virtual uint32_t GetTextColor() const { return GridColor::kDefault; }
  virtual uint32_t GetBackgroundColor() const { return GridColor::kDefault; }
  virtual bool IsSelectable() const { return selectable_; }
  virtual void OnClick() {}
  virtual void OnColumnClick(int32_t column) { OnClick(); }
  virtual void OnCellClick(QVColumnedWnd2* wnd, int32_t column, const ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                           uint32_t keys) {
    OnColumnClick(column);
  }
  virtual void OnDoubleClick() {}
  virtual void OnColumnDoubleClick(int32_t column) { OnDoubleClick(); }
  virtual void OnCellDoubleClick(QVColumnedWnd2* wnd, int32_t column, const ColumnSpec& spec, plat::POINT pt,
                                 const plat::RECT& cell) {
    OnColumnDoubleClick(column);
  }
  virtual void OnCommand(int32_t command, const std::string& arguments) {}
  virtual void AddMenuItems(plat::CMenu* menu, int32_t& position) {}
  virtual void AddCellMenuItems(plat::CMenu* menu, int32_t& position, const ColumnSpec& column) {}
  virtual bool IsDimmed() const { return false; }
  virtual void OnSelected() {}
  virtual int32_t GetHeight(int32_t defaultHeight) const { return defaultHeight; }

  // Stores the cell (and makes this row its owner); false when that very cell is there.
  bool SetCell(const ColumnIDPtr& id, CellPtr cell);
  bool RemoveCell(const ColumnIDPtr& id);
  // The cell, or a shared empty pointer; never allocates.
  const CellPtr& GetCell(const ColumnIDPtr& id) const { return GetCell(id.get()); }
  const CellPtr& GetCell(const ColumnID* id) const;
  std::shared_ptr<RowData> GetParent() const { return parent.lock(); }
  const CellMap& Cells() const { return cells_; }

  // Kind first, then the sort columns in order (a missing cell first, negated for
  // descending), then arrival order in the direction of the last sort column.
  int CompareBy(const RowData& other, const std::vector<ColumnSpec>& sortColumns) const;

  int32_t sequence = 0;
  bool secondFlag = false;
  std::vector<std::shared_ptr<RowData>> children;
  std::weak_ptr<RowData> parent;

 private:
  CellMap cells_;
  int32_t kind_;
  bool selectable_;
};

using RowPtr = std::shared_ptr<RowData>;

// An account divider's look: a one-pixel rule in the colour ending 3/8 of the free height
// (the row's height less the label's) below the top, and the label from 3/4 of it.
void DrawDividerLabel(const RowDrawArgs& args, const std::string& label, uint32_t ruleColour);

}  // namespace nbui::grid
