#pragma once
// One chosen line of the account window (row identifier and caption) and the window's row
// list as an embedded setting ("ROWS"). Text form: entries joined by "/", each the
// identifier's full name, "," and the caption; inside a field "," and "\" are escaped
// first, then "/" and "\" over the result:
//   ROW_BP,Buying Power/ROW_DIVIDER,Totals\\, all\/net
// "--EMPTY" and the empty text read as an empty list.
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueAtomic.h"
#include "ui/grid/ColumnID.h"

namespace nbui::account {

struct AccountWnd2Spec {
  nbui::grid::ColumnIDPtr row;
  std::string caption;
  // The same identifier object and the same caption.
  bool operator==(const AccountWnd2Spec& o) const { return row == o.row && caption == o.caption; }
};
using AccountWnd2Specs = std::vector<AccountWnd2Spec>;

namespace accountrows {
std::string WriteSpecs(const AccountWnd2Specs& specs);
AccountWnd2Specs ReadSpecs(std::string_view text);
}  // namespace accountrows

}  // namespace nbui::account

namespace nbconfig {

template <>
struct ValueText<nbui::account::AccountWnd2Specs> : ValueTextEq<nbui::account::AccountWnd2Specs> {
  static std::string Write(const nbui::account::AccountWnd2Specs& v) {
    return nbui::account::accountrows::WriteSpecs(v);
  }
  static nbui::account::AccountWnd2Specs Read(std::string_view t) {
    return nbui::account::accountrows::ReadSpecs(t);
  }
};

}  // namespace nbconfig

namespace nbui::account {

class ValueAccountWnd2Specs : public nbconfig::ValueAtomic<AccountWnd2Specs> {
 public:
  ValueAccountWnd2Specs() : nbconfig::ValueAtomic<AccountWnd2Specs>(AccountWnd2Specs{}) {}
};

}  // namespace nbui::account
