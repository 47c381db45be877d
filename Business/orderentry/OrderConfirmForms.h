#pragma once
// The drawn order confirmations laid out in layout units (1/96 inch): which texts and
// pictures go where, the form's size and whether No takes the focus. Text widths come from
// the caller, so the layout needs no window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/ConfirmationDetails.h"

namespace nborderentry {

struct ConfirmElement {
  enum Kind : uint8_t { kText, kQuestionPicture, kExclamationPicture, kFooterBorder };
  Kind kind = kText;
  std::string text;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t fontUnits = 12;
  bool bold = false;
  uint32_t colour = 0x1000018;  // a palette id
  int32_t flags = 0x20;         // DrawText flags: 0x20 one line, 0x21 centred, 0 wrapped
};

struct ConfirmForm {
  int32_t width = 320;
  int32_t height = 60;
  bool warning = false;  // a warning row: No has the initial focus
  // MakeFormBackground's flags.
  bool framed = true;
  bool emphasis = false;
  bool caution = true;
  bool parentIsMainWindow = false;  // else the window with the keyboard focus
  std::vector<ConfirmElement> elements;
};

constexpr uint32_t kConfirmTextColour = 0x1000018;
constexpr uint32_t kConfirmWarningColour = 0x100000b;
extern const char* const kLimitWarningText;

// Width in layout units of a text in the style font (or "Arial" for the table's cells).
using ConfirmMeasure = std::function<int32_t(const std::string& text, int32_t fontUnits, bool bold, bool arial)>;

// The general confirmation: one order as title and rows (labelled two-column layout when the
// first row is "NCF"), several as a table. accountName null: no account line.
ConfirmForm BuildOrderConfirmForm(const nbaccounts::ConfirmationList& orders, const std::string* accountName,
                                  const ConfirmMeasure& measure);
// The buying-power requirement of a replaced complex order: only the first details block.
ConfirmForm BuildBPRequirementForm(const nbaccounts::ConfirmationList& orders, const std::string* accountName,
                                   const ConfirmMeasure& measure);
// The two columns of a cancel/replace.
ConfirmForm BuildCancelReplaceForm(const nbaccounts::CancelReplaceQuestion& question);

// The list order confirmation's lines: the extra height for n lines (growth stops at twelve)
// and the price text of a line.
int32_t LOEExtraHeight(size_t lines);
std::string LOEPriceText(double price);

}  // namespace nborderentry
