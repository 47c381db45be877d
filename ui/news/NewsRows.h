#pragma once
// The news window's rows: one NewsRow per headline, keyed by its NewsKey and filled from the
// headline the news cache holds; the text row shown instead of headlines without the news
// right. User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/news/NewsCache.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/RowData.h"

namespace nbui::news {

namespace newscols {
extern const nbui::grid::ColumnIDPtr COL_SYMBOLS, COL_TEXT, COL_TIME, COL_REFID, COL_SOURCE, COL_INSTRBYTE, COL_DATE,
    COL_TIMEOFDAY;
}

// The text of the row shown without the news right.
extern const char* const kNoNewsRightText;

class NewsRow : public nbui::grid::RowData {
 public:
  // Cells from the live cache's headline; no cells and time 0 when it has none.
  explicit NewsRow(const nbnews::NewsKey& key);
  // By time against another headline; by arrival against any other row.
  int CompareSequence(const nbui::grid::RowData& other) const override;
  uint32_t GetTextColor() const override { return instruction == 'H' ? 0x100000B : nbui::grid::GridColor::kDefault; }
  void OnCellDoubleClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt,
                         const plat::RECT& cell) override;
  // The headline's symbols in order without the empty one, joined by ", ".
  static std::string SymbolsText(const nbnews::HeadlinesSnapShot& headline);

  nbnews::NewsKey key;
  int64_t time = 0;  // UTC ticks
  char instruction = ' ';
};

}  // namespace nbui::news
