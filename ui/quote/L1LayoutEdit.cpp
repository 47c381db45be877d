#include "ui/quote/L1LayoutEdit.h"

#include <algorithm>

#include "common/StringToInt.h"

using nbconfig::l1FieldList;

using nbcommon::StringToInt;

namespace nbui::quote {

namespace {

int32_t LenientNumber(const std::string& piece) { return StringToInt<int32_t>(piece); }

void EndRow(L1Row& row) {
  if (row.empty() || row.back().column <= kL1EndMark - 1) row.push_back({kL1EndMark, kL1EndMark});
}

// Placements before the end mark.
template <typename Fn>
void ForEachPlaced(const L1Row& row, Fn&& fn) {
  for (const l1FieldPlacement& p : row) {
    if (p.column > kL1EndMark - 1) break;
    fn(p);
  }
}

void RemoveField(L1Rows& rows, int32_t field) {
  for (L1Row& row : rows)
    for (auto it = row.begin(); it != row.end() && it->column <= kL1EndMark - 1; ++it)
      if (it->field == field) {
        row.erase(it);
        return;
      }
}

}  // namespace

L1Rows EmptyL1Rows() {
  L1Rows rows;
  for (L1Row& row : rows) row = {{kL1EndMark, kL1EndMark}};
  return rows;
}

L1Layout ParseL1Layout(const std::string& text) {
  std::vector<int32_t> n;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start || comma < text.size()) n.push_back(LenientNumber(text.substr(start, comma - start)));
    start = comma + 1;
  }
  L1Layout layout;
  layout.rows = EmptyL1Rows();
  for (size_t i = 0; i < 9 && i < n.size(); ++i) layout.spacing[i] = n[i];
  layout.showNetImbalance = n.size() > 9 && n[9] > 0;
  layout.alignedColumns = n.size() > 10 && n[10] > 0;
  std::vector<L1Row> lists;
  int32_t previousRow = 0;
  for (size_t i = 11; i + 2 < n.size(); i += 3) {
    if (lists.empty() || n[i] > previousRow) lists.emplace_back();
    previousRow = n[i];
    lists.back().push_back({n[i + 1], n[i + 2]});
  }
  for (size_t r = 0; r < lists.size() && r < layout.rows.size(); ++r) {
    L1Row row;
    for (const l1FieldPlacement& p : lists[r]) {
      row.push_back(p);
      if (p.column > kL1EndMark - 1) break;
    }
    EndRow(row);
    layout.rows[r] = std::move(row);
  }
  return layout;
}

std::string BuildL1LayoutText(const std::string& prefix, const L1Rows& rows, const std::array<int32_t, kL1Rows>& spacing,
                              bool showNetImbalance, bool aligned) {
  std::string out = prefix;
  for (int32_t s : spacing) out += std::to_string(s) + ",";
  out += showNetImbalance ? "1," : "0,";
  out += aligned ? "1," : "0,";
  for (size_t r = 0; r < rows.size(); ++r) {
    L1Row row = rows[r];
    EndRow(row);
    for (const l1FieldPlacement& p : row) {
      out += std::to_string(r) + "," + std::to_string(p.column) + "," + std::to_string(p.field) + ",";
      if (p.column > kL1EndMark - 1) break;
    }
  }
  return out;
}

std::string L1TextHead(const std::string& text) {
  const size_t first = text.find(':');
  if (first == std::string::npos) return {};
  const size_t second = text.find(':', first + 1);
  return text.substr(0, second == std::string::npos ? text.size() : second) + ":";
}

std::string FilterL1Label(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if (c != '@' && c != '|' && c != ',') out += c;
  return out;
}

std::string BuildL1CatalogueText(const l1FieldList& catalogue) {
  l1FieldList numbered = catalogue;
  for (size_t i = 0; i < numbered.fields.size(); ++i) numbered.fields[i].id = static_cast<int32_t>(i + 1);
  return numbered.ToText() + ",";
}

std::pair<int, int> L1LayoutEdit::FindField(int32_t field) const {
  std::pair<int, int> at{-1, -1};
  for (int r = 0; r < kL1Rows; ++r) {
    bool found = false;
    ForEachPlaced(displayed[static_cast<size_t>(r)], [&](const l1FieldPlacement& p) {
      if (!found && p.field == field) {
        at = {r, p.column};
        found = true;
      }
    });
  }
  return at;
}

int32_t L1LayoutEdit::FieldAt(int row, int column) const {
  if (row < 0 || row >= kL1Rows) return 0;
  int32_t field = 0;
  ForEachPlaced(displayed[static_cast<size_t>(row)], [&](const l1FieldPlacement& p) {
    if (field == 0 && p.column == column) field = p.field;
  });
  return field;
}

std::string L1LayoutEdit::LabelOf(int32_t field) const {
  if (field < 1 || static_cast<size_t>(field) > catalogue.fields.size()) return {};
  return catalogue.fields[static_cast<size_t>(field - 1)].label;
}

int L1LayoutEdit::CountPlaced() const {
  int count = 0;
  for (const L1Row& row : displayed) ForEachPlaced(row, [&](const l1FieldPlacement&) { ++count; });
  return count;
}

bool L1LayoutEdit::PreviewAt(int row, int column, bool fromList) {
  dropRow = row;
  dropColumn = column;
  if (!DropCellValid()) {
    dropRow = dropColumn = -1;
    if (!fromList && CountPlaced() == 0) {
      restoreOnDrop = true;
      return true;
    }
    // Rebuilt from the committed rows, so fields a moment ago pushed aside are back.
    displayed = committed;
    RemoveField(displayed, draggedField);
    return true;
  }
  displayed = committed;
  restoreOnDrop = false;
  if (!fromList) RemoveField(displayed, draggedField);
  L1Row& target = displayed[static_cast<size_t>(dropRow)];
  auto at = std::find_if(target.begin(), target.end(), [&](const l1FieldPlacement& p) { return p.column >= dropColumn; });
  at = target.insert(at, {dropColumn, draggedField});
  int32_t c = dropColumn;
  for (auto next = at + 1; next != target.end() && next->column == c; ++next) next->column = ++c;
  return true;
}

void L1LayoutEdit::DropFromTemplate() {
  if (restoreOnDrop) {
    displayed = backup;
    restoreOnDrop = false;
  }
  if (committed != displayed) changed = true;
  committed = displayed;
  lastDropRow = dropRow;
  lastDropColumn = dropColumn;
  dropRow = dropColumn = -1;
  draggedField = 0;
}

void L1LayoutEdit::DropFromList() {
  if (DropCellValid()) {
    if (committed != displayed) changed = true;
    committed = displayed;
  }
  dropRow = dropColumn = -1;
  draggedField = 0;
}

}  // namespace nbui::quote
