/*
 * Turns a cached headline into a grid row. The constructor looks the headline up by its key, takes
 * over its time and instruction, and stores a cell under each column id defined here. Nothing in
 * the row reads the cache again, so a row shows the headline as it stood when the row was built.
 * The time serves both the ordering and the three date and time cells. A double click hands the
 * key back to the news window.
 */
#include "ui/news/NewsRows.h"

#include "ui/grid/GridCells.h"
#include "ui/news/NewsStoryPage.h"
#include "ui/news/QVNewsWnd2.h"

using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::CharCell;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbui::grid::TimeFormatCell;
using nbui::grid::TimePattern;
namespace TimeField = nbui::grid::TimeField;

using plat::POINT;
using plat::RECT;
namespace nbui::news {

using nbnews::HeadlinesSnapShot;
using nbnews::NewsCache;
using nbnews::NewsKey;

namespace newscols {
const ColumnIDPtr COL_SYMBOLS = ColumnID::Get("COL_SYMBOLS");
const ColumnIDPtr COL_TEXT = ColumnID::Get("COL_TEXT");
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_REFID = ColumnID::Get("COL_REFID");
const ColumnIDPtr COL_SOURCE = ColumnID::Get("COL_SOURCE");
const ColumnIDPtr COL_INSTRBYTE = ColumnID::Get("COL_INSTRBYTE");
const ColumnIDPtr COL_DATE = ColumnID::Get("COL_DATE");
const ColumnIDPtr COL_TIMEOFDAY = ColumnID::Get("COL_TIMEOFDAY");
}  // namespace newscols

const char* const kNoNewsRightText =
    "We're sorry, but you do not have rights to access news.  Please contact customer service.";

namespace {
using namespace TimeField;
// 03/07/2026 and 09:05:01.
const TimePattern kDate{{kMonth2}, {kLiteralChar, {}, '/'}, {kDay2}, {kLiteralChar, {}, '/'}, {kYear}};
const TimePattern kTimeOfDay{{kHour}, {kLiteralChar, {}, ':'}, {kMinute}, {kLiteralChar, {}, ':'}, {kSecond}};
// Copies kDate and kTimeOfDay, so it must stay below them: objects at namespace scope are
// initialised in the order they are defined in a file. Gives for example "03/07/2026 09:05:01".
// The cells take the address of these patterns, which therefore have to outlive the rows.
const TimePattern kDateAndTime = [] {
  TimePattern p = kDate;
  p.push_back({kLiteralChar, {}, ' '});
  p.insert(p.end(), kTimeOfDay.begin(), kTimeOfDay.end());
  return p;
}();
}  // namespace

std::string NewsRow::SymbolsText(const HeadlinesSnapShot& headline) {
  std::string out;
  for (const std::string& symbol : headline.symbols) {
    if (symbol.empty()) continue;
    // Tests the output rather than the position, so a skipped empty symbol leaves no stray
    // separator: "", "AB", "CD" gives "AB, CD".
    if (!out.empty()) out += ", ";
    out += symbol;
  }
  return out;
}

NewsRow::NewsRow(const NewsKey& k) : RowData(0, true), key(k) {
  const std::shared_ptr<HeadlinesSnapShot> headline = NewsCache::Get()->FindHeadline(key);
  if (!headline) return;
  time = NewsKey::ComputeTime(headline->dateText, headline->timeText);
  instruction = headline->instruction;
  const CellTime at{CellTicks(time)};
  SetCell(newscols::COL_SYMBOLS, std::make_shared<StringCell>(SymbolsText(*headline)));
  // Mend: headlines may carry markup ("<b>"); the row shows their text. Put in as received,
  // the grid cell would show the tags themselves ("<b>Beats</b>").
  SetCell(newscols::COL_TEXT, std::make_shared<StringCell>(newsstory::HeadlineText(headline->headline)));
  SetCell(newscols::COL_SOURCE, std::make_shared<StringCell>(headline->source));
  SetCell(newscols::COL_TIME, std::make_shared<TimeFormatCell>(at, &kDateAndTime));
  SetCell(newscols::COL_DATE, std::make_shared<TimeFormatCell>(at, &kDate));
  SetCell(newscols::COL_TIMEOFDAY, std::make_shared<TimeFormatCell>(at, &kTimeOfDay));
  SetCell(newscols::COL_REFID, std::make_shared<StringCell>(key.referenceId));
  // Without the cast a byte above 0x7F would turn negative where char is signed.
  SetCell(newscols::COL_INSTRBYTE, std::make_shared<CharCell>(static_cast<unsigned char>(headline->instruction)));
}

int NewsRow::CompareSequence(const RowData& other) const {
  // Compares instead of subtracting, because a difference of two 64-bit tick counts may not fit
  // the int returned. The cast gives null for a row of another kind, such as the rights text.
  if (const auto* o = dynamic_cast<const NewsRow*>(&other)) return time < o->time ? -1 : (time > o->time ? 1 : 0);
  return RowData::CompareSequence(other);
}

void NewsRow::OnCellDoubleClick(QVColumnedWnd2* wnd, int32_t, const ColumnSpec&, POINT, const RECT&) {
  if (auto* news = dynamic_cast<QVNewsWnd2*>(wnd)) news->OpenStory(key);
}

}  // namespace nbui::news
