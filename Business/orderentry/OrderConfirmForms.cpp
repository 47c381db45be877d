/*
 * Lays out order confirmations as lists of positioned text and picture elements, without drawing
 * anything. The row-based builders walk the rows once, moving down 18 units a row and widening the
 * form when the caller's measure shows that a text does not fit. They collect labels, values and
 * pictures in separate vectors, because the column edges are known only after the last row; Finish
 * then sets the final edges, joins the vectors and adds the warning parts. The table passes Finish
 * no columns, and the cancel/replace form bypasses it with fixed coordinates.
 */
#include "Business/orderentry/OrderConfirmForms.h"

#include <algorithm>
#include <map>

#include "runtime/PriceGrid.h"
#include "runtime/TextHelpers.h"

using nbaccounts::CancelReplaceQuestion;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;

using nbrt::AppendFixed;

namespace nborderentry {

// The line break takes effect because the text is placed with flags 0; DrawText ignores line
// breaks under the one-line flag.
const char* const kLimitWarningText = "Item(s) that exceed your defined limits.\nDo you still wish to place this order?";

namespace {

constexpr int32_t kOneLine = 0x20;
constexpr int32_t kCentredLine = 0x21;

ConfirmElement Text(std::string text, int32_t l, int32_t t, int32_t r, int32_t b, bool bold, int32_t units = 12,
                    int32_t flags = kOneLine, uint32_t colour = kConfirmTextColour) {
  ConfirmElement e;
  e.text = std::move(text);
  e.left = l;
  e.top = t;
  e.right = r;
  e.bottom = b;
  e.bold = bold;
  e.fontUnits = units;
  e.flags = flags;
  e.colour = colour;
  return e;
}

ConfirmElement Picture(ConfirmElement::Kind kind, int32_t l, int32_t t, int32_t r, int32_t b) {
  ConfirmElement e;
  e.kind = kind;
  e.left = l;
  e.top = t;
  e.right = r;
  e.bottom = b;
  return e;
}

// The two-line limit warning under the rows: small picture and text, placed for the layout.
void AddLimitFooter(ConfirmForm& form, int32_t y, int32_t right, bool labelled) {
  if (labelled) {
    form.elements.push_back(Picture(ConfirmElement::kExclamationPicture, 30, y + 7, 41, y + 18));
    form.elements.push_back(Text(kLimitWarningText, 47, y + 7, right, y + 43, true, 11, 0));
  } else {
    form.elements.push_back(Picture(ConfirmElement::kExclamationPicture, 18, y, 29, y + 11));
    form.elements.push_back(Text(kLimitWarningText, 35, y, right, y + 36, true, 12, 0));
  }
}

// The large picture, then the columns stretched to their final edges and the limit footer.
void Finish(ConfirmForm& form, std::vector<ConfirmElement>& first, std::vector<ConfirmElement>& labels,
            std::vector<ConfirmElement>& values, std::vector<ConfirmElement>& pictures, int32_t valueColumn,
            int32_t right, int32_t nextLine, bool labelled) {
  // Makes room for the two-line footer, which the builders do not count in their height.
  if (form.warning) form.height += 40;
  form.emphasis = form.warning;
  form.caution = !form.warning;
  form.elements = std::move(first);
  form.elements.push_back(
      Picture(form.warning ? ConfirmElement::kExclamationPicture : ConfirmElement::kQuestionPicture, 46, 12, 85, 47));
  // Rows placed early carry the edges that held at that time. If a later row moved the value
  // column or the right edge, these loops bring them all back into line; tops and bottoms stay as
  // they were.
  for (ConfirmElement& e : labels) {
    e.right = right;
    form.elements.push_back(std::move(e));
  }
  for (ConfirmElement& e : values) {
    e.left = valueColumn;
    e.right = right;
    form.elements.push_back(std::move(e));
  }
  for (ConfirmElement& e : pictures) {
    e.left = valueColumn - 17;
    e.right = valueColumn - 6;
    form.elements.push_back(std::move(e));
  }
  if (form.warning) AddLimitFooter(form, nextLine, right, labelled);
}

// Widens the form when a text plus 15 units does not fit its room; returns the growth.
int32_t Overflow(int32_t textWidth, int32_t room) { return textWidth + 15 > room ? textWidth + 15 - room : 0; }

// Works in two steps, since a column's width depends on the cells of all orders: the first
// collects values and widths by label, the second places the columns from left to right. The
// labels vector keeps the order in which labels first appear, which the sorted map of widths would
// lose.
ConfirmForm BuildTable(const ConfirmationList& orders, const ConfirmMeasure& measure) {
  ConfirmForm form;
  std::vector<std::string> labels;
  std::map<std::string, int32_t> widths;
  std::vector<std::map<std::string, std::pair<std::string, bool>>> cells(orders.size());
  for (size_t i = 0; i < orders.size(); ++i) {
    if (!orders[i]) continue;
    for (const auto& row : orders[i]->rows) {
      if (!row) continue;
      if (!widths.count(row->label)) {
        labels.push_back(row->label);
        widths[row->label] = measure(row->label, 12, true, true);
      }
      const bool warning = row->kind != 0;
      widths[row->label] = std::max(widths[row->label], measure(row->value, 12, true, true) + (warning ? 20 : 0));
      cells[i][row->label] = {row->value, warning};
      form.warning = form.warning || warning;
    }
  }
  std::vector<ConfirmElement> first;
  int32_t right = 295;
  int32_t x = 80;
  for (const std::string& label : labels) {
    const int32_t w = widths[label];
    if (w <= 0) continue;
    // The right edge starts at 295 and only grows. Columns 120 and 130 wide start at 80 and 205;
    // the second ends at 335, so the form widens by 40 to 360 and right becomes 335.
    if (x + w > right) {
      form.width += x + w - right;
      right = x + w;
    }
    first.push_back(Text(label, x, 20, x + w, 40, true, 12, kCentredLine));
    for (size_t i = 0; i < cells.size(); ++i) {
      const auto cell = cells[i].find(label);
      if (cell == cells[i].end()) continue;
      // The row follows the index in orders, so a null order leaves a blank row and the height
      // below can count them all.
      const int32_t top = 40 + 18 * static_cast<int32_t>(i);
      if (cell->second.second) {
        first.push_back(Picture(ConfirmElement::kExclamationPicture, x, top + 2, x + 11, top + 13));
        first.push_back(
            Text(cell->second.first, x + 20, top, x + w, top + 18, true, 12, kCentredLine, kConfirmWarningColour));
      } else {
        first.push_back(Text(cell->second.first, x, top, x + w, top + 18, true, 12, kCentredLine));
      }
    }
    x += w + 5;
  }
  const int32_t n = static_cast<int32_t>(orders.size());
  form.height += 20 + 18 * n;
  std::vector<ConfirmElement> none;
  Finish(form, first, none, none, none, 0, right, 40 + 18 * n, false);
  return form;
}

}  // namespace

ConfirmForm BuildOrderConfirmForm(const ConfirmationList& orders, const std::string* accountName,
                                  const ConfirmMeasure& measure) {
  // An empty list and a single null order also go to the table, so the dereference below always
  // has an order.
  if (orders.size() != 1 || !orders[0]) return BuildTable(orders, measure);
  const OrderConfirmerDetails& details = *orders[0];
  ConfirmForm form;
  int32_t offset = 0;
  int32_t right = 295;
  int32_t line = 20;
  std::vector<ConfirmElement> first, labels, values, pictures;
  const auto& rows = details.rows;
  // The "NCF" row is only a marker: the loop below starts after it, so its value and kind are not
  // used.
  const bool labelled = !rows.empty() && rows[0] && rows[0]->label == "NCF";
  if (!rows.empty()) {
    if (labelled) {
      form.width = 430;
      right = 410;
      offset = 110;
      first.push_back(Text(details.title, 124, 20, 410, 37, true));
      line += 34;
      form.height += 34;
    } else {
      first.push_back(Text(details.title, 100, 20, 295, 37, true));
      line += 30;
      form.height += 30;
    }
    if (accountName) {
      const int32_t column = 100 + offset;
      if (labelled) {
        first.push_back(Text("Account:", 48, line, column, line + 17, true));
        first.push_back(Text(*accountName, column, line, right, line + 17, false));
      } else {
        first.push_back(Text(*accountName, column, line, right, line + 17, true));
      }
      line += 18;
      form.height += 18;
    }
  }
  for (size_t i = labelled ? 1 : 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    const OrderConfirmerDetail& row = *rows[i];
    const int32_t column = 100 + offset;
    if (row.kind != 0) {
      pictures.push_back(Picture(ConfirmElement::kExclamationPicture, column - 17, line + 2, column - 6, line + 13));
      form.warning = true;
    }
    if (!row.value.empty()) {
      if (labelled) {
        const std::string label = row.label + ":";
        labels.push_back(Text(label, 48, line, right, line + 17, false));
        // The label is measured before the value because its growth moves the value column and so
        // narrows the value's room. At first a label has 210 - 48 = 162 units; one measuring 170
        // adds 170 + 15 - 162 = 23, and the column moves from 210 to 233.
        const int32_t grow = Overflow(measure(label, 12, false, false), 100 + offset - 48);
        form.width += grow;
        offset += grow;
      }
      values.push_back(Text(row.value, 100 + offset, line, right, line + 17, !labelled));
      // In the plain layout the first room is 295 - 100 = 195. A value measuring 200 widens the
      // form by 20 and moves the right edge to 315; a second such value then just fits.
      const int32_t grow = Overflow(measure(row.value, 12, !labelled, false), right - (100 + offset));
      form.width += grow;
      right += grow;
    }
    // A row with an empty value still takes its 18 units, while a null row takes none.
    line += 18;
    form.height += 18;
  }
  Finish(form, first, labels, values, pictures, 100 + offset, right, line, labelled);
  return form;
}

// Walks the rows as BuildOrderConfirmForm does, with the value column 20 units further right.
// Without a details block it still yields a form, with an empty title and no rows.
ConfirmForm BuildBPRequirementForm(const ConfirmationList& orders, const std::string* accountName,
                                   const ConfirmMeasure& measure) {
  ConfirmForm form;
  form.parentIsMainWindow = true;
  int32_t offset = 0;
  int32_t right = 295;
  int32_t line = 20;
  std::vector<ConfirmElement> first, labels, values, pictures;
  static const std::vector<std::shared_ptr<OrderConfirmerDetail>> kNoRows;
  const OrderConfirmerDetails* details = orders.empty() ? nullptr : orders[0].get();
  const auto& rows = details ? details->rows : kNoRows;
  const bool labelled = !rows.empty() && rows[0] && rows[0]->label == "NCF";
  const std::string title = details ? details->title : std::string();
  if (labelled) {
    first.push_back(Text(title, 144, 20, 410, 37, true));
    form.width = 430;
    right = 410;
    offset = 110;
    line += 34;
    form.height += 34;
  } else {
    first.push_back(Text(title, 120, 20, 295, 37, true));
    line += 30;
    form.height += 30;
  }
  for (size_t i = labelled ? 1 : 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    const OrderConfirmerDetail& row = *rows[i];
    const int32_t column = 120 + offset;
    if (row.kind != 0) {
      pictures.push_back(Picture(ConfirmElement::kExclamationPicture, column - 17, line + 2, column - 6, line + 13));
      form.warning = true;
    }
    if (!row.value.empty()) {
      const bool heading = row.value == "Replace";
      if (labelled) {
        std::string left = row.extra;
        // This row gets a fixed caption instead of its extra text. The account line, if there is a
        // name, goes in just above it and pushes the row down by 18.
        if (row.label == "BP Requirement") {
          if (accountName) {
            labels.push_back(Text("Account:", 48, line, right, line + 17, false));
            values.push_back(Text(*accountName, column, line, right, line + 17, false));
            line += 18;
            form.height += 18;
          }
          left = "BP Requirement:";
        }
        labels.push_back(Text(left, 48, line, right, line + 17, heading));
        const int32_t grow = Overflow(measure(left, 12, heading, false), 120 + offset - 48);
        form.width += grow;
        offset += grow;
      }
      values.push_back(Text(row.value, 120 + offset, line, right, line + 17, heading));
      const int32_t grow = Overflow(measure(row.value, 12, heading, false), right - (120 + offset));
      form.width += grow;
      right += grow;
    }
    line += 18;
    form.height += 18;
  }
  Finish(form, first, labels, values, pictures, 120 + offset, right, line, labelled);
  return form;
}

// Nothing is measured here: the rows have fixed tops 18 units apart, and the form's size depends
// on the warning alone.
ConfirmForm BuildCancelReplaceForm(const CancelReplaceQuestion& q) {
  ConfirmForm form;
  form.width = 440;
  form.height = q.warning ? 265 : 220;
  form.warning = q.warning;
  form.emphasis = false;
  form.caution = true;
  auto& out = form.elements;
  out.push_back(Picture(q.warning ? ConfirmElement::kExclamationPicture : ConfirmElement::kQuestionPicture, 17, 14,
                        57, 54));
  const auto pair = [&](const std::string& left, const std::string& right, int32_t top) {
    out.push_back(Text(left, 100, top, 295, top + 17, true));
    out.push_back(Text(right, 295, top, 490, top + 17, true));
  };
  out.push_back(Text("Confirm Cancel/Replace", 100, 20, 295, 37, true));
  pair(q.side[0], q.side[1], 38);
  pair(q.route[0], q.route[1], 56);
  if (q.warning) out.push_back(Picture(ConfirmElement::kExclamationPicture, 83, 74, 94, 85));
  pair(q.size[0], q.size[1], 74);
  pair(q.symbol, q.symbol, 92);
  pair("Cancel", "Replace", 110);
  pair(q.price[0], q.price[1], 128);
  int32_t tifTop = 146;
  // One stop text is enough to open the row, and the time in force then moves from 146 to 164.
  // With neither, no gap is left.
  if (!q.stop[0].empty() || !q.stop[1].empty()) {
    if (!q.stop[0].empty()) out.push_back(Text(q.stop[0], 100, 146, 295, 163, true));
    if (!q.stop[1].empty()) out.push_back(Text(q.stop[1], 295, 146, 490, 163, true));
    tifTop = 164;
  }
  pair(q.timeInForce[0], q.timeInForce[1], tifTop);
  if (q.warning) {
    const int32_t y = tifTop + 18;
    // The border starts one row below the time in force, at 164 or 182, and ends at 225, as the
    // height is 265 with a warning.
    ConfirmElement border = Picture(ConfirmElement::kFooterBorder, 15, y, 425, form.height - 40);
    out.push_back(border);
    out.push_back(Picture(ConfirmElement::kExclamationPicture, 18, y + 3, 29, y + 14));
    out.push_back(Text(kLimitWarningText, 35, y + 3, 422, y + 36, true, 12, 0));
  }
  return form;
}

int32_t LOEExtraHeight(size_t lines) {
  // The comparison comes before the cast, so a large count is never narrowed. No lines give 16 -
  // 24 = -8, one gives 8, and twelve or more give 13 * 16 - 24 = 184.
  const int32_t n = lines <= 12 ? static_cast<int32_t>(lines) + 1 : 13;
  return n * 16 - 24;
}

std::string LOEPriceText(double price) {
  std::string s;
  AppendFixed(s, price, PriceGrid::kCentDecimals, PriceGrid::Decimals(price));
  return s;
}

}  // namespace nborderentry
