#pragma once
// The working state of a level 1 layout editor: the nine rows of field placements as last
// dropped (committed), as shown with a drag's live preview (displayed) and as they were when
// a drag inside the template began (backup); the field catalogue with its edited labels, the
// row spacings and the drag's cells. Every row ends with the end mark (999, 999); a field
// number stands at most once in the whole layout. Pure data and rules, no windows.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/L1FieldList.h"

namespace nbui::quote {

struct l1FieldPlacement {
  int32_t column = 0;
  int32_t field = 0;
  bool operator==(const l1FieldPlacement&) const = default;
};

constexpr int kL1Rows = 9;
constexpr int32_t kL1EndMark = 999;
using L1Row = std::vector<l1FieldPlacement>;
using L1Rows = std::array<L1Row, kL1Rows>;

// A layout as its text holds it.
struct L1Layout {
  L1Rows rows;
  std::array<int32_t, kL1Rows> spacing{};
  bool showNetImbalance = false;
  bool alignedColumns = false;
};

// Nine empty rows (each only its end mark).
L1Rows EmptyL1Rows();
// The part of a layout text after its "TAG:1:" head: nine spacings, the two flags, then
// (row, column, field) triples; each piece read leniently (not a number: 0). A triple whose
// row is above the previous one starts the next row; a row missing its end mark gets one.
L1Layout ParseL1Layout(const std::string& text);
// "prefix" then the spacings, the two flags and every row's triples with its end mark, each
// number followed by ",".
std::string BuildL1LayoutText(const std::string& prefix, const L1Rows& rows,
                              const std::array<int32_t, kL1Rows>& spacing, bool showNetImbalance,
                              bool aligned);
// The first two ":" parts of a stored text, each followed by ":"; empty when it has fewer.
std::string L1TextHead(const std::string& text);
// A label with "@", "|" and "," taken out.
std::string FilterL1Label(const std::string& typed);
// Catalogue text "n,name,label," of every entry, n its position from 1.
std::string BuildL1CatalogueText(const nbconfig::l1FieldList& catalogue);

struct L1LayoutEdit {
  L1Rows committed = EmptyL1Rows(), displayed = EmptyL1Rows(), backup = EmptyL1Rows();
  nbconfig::l1FieldList catalogue;
  std::array<int32_t, kL1Rows> spacing{};
  int32_t draggedField = 0;
  int32_t clickedField = 0;
  int scrollOffset = 0;
  int lastUsedRow = -1;
  int dropRow = -1, dropColumn = -1;
  int lastDropRow = -1, lastDropColumn = -1;
  bool restoreOnDrop = false;
  bool aligned = false;
  // Set by the editor when it changed the layout, a label, a spacing, a flag or a font.
  bool changed = false;

  // Row and column of a field in the displayed rows; a later row's match wins. (-1, -1): none.
  std::pair<int, int> FindField(int32_t field) const;
  // The field placed at a layout column of a displayed row; 0 when the cell is empty.
  int32_t FieldAt(int row, int column) const;
  // The catalogue label of a field number (its 1-based position); empty when none.
  std::string LabelOf(int32_t field) const;
  int CountPlaced() const;
  bool DropCellValid() const { return dropRow >= 0 && dropColumn >= 0 && dropRow < kL1Rows; }

  // A drag's move to a drop cell ((-1, -1): off the template): the dragged field shown there
  // with the fields from that cell on pushed right up to the first gap, or taken out of the
  // preview while off the template. True when the template needs repainting.
  bool PreviewAt(int row, int column, bool fromList);
  // The release of a drag started in the template: the backup put back when the last field
  // would be lost, the preview kept, the drop cell cleared.
  void DropFromTemplate();
  // The release of a drag started in the list: kept only over a cell.
  void DropFromList();
};

}  // namespace nbui::quote
