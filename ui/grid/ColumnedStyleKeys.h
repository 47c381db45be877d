#pragma once
// The grid windows' look as style keys: the font style codes of "FNL", "HFNL", "LFL" and
// "TFL", the text form of the order colours ("OC"), and the makers of the grid's "Style"
// and "Columns" settings pages.
//
// Page makers: the style and columns pages live with their own classes; each installs its
// maker at start-up, e.g.
//   GridSettingsPageMakers::Instance().style = [](QVColumnedWnd2& w, CWnd* parent) {
//     return std::make_shared<QVFormWindowsColumnsLayoutHTML>(w, parent); };
// and likewise `columns` for QVFormWindowsColumns. QVColumnedWnd2::AddSettingsPages appends
// "Style" and then "Columns" after the base pages, when the kind allows column and font
// changes and the maker is installed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/StyleText.h"
#include "config/ValueText.h"

namespace plat { class CWnd; }
namespace nbui::frame { class SettingsPage; }

namespace nbconfig {

template <>
struct ValueText<nbrt::order_color> {
  static bool Differs(const nbrt::order_color& a, const nbrt::order_color& b) { return !(a == b); }
  static std::string Write(const nbrt::order_color& v) { return accountstyle::OrderColorsText(v); }
  // A malformed text keeps the default colours.
  static nbrt::order_color Read(std::string_view t);
};

}  // namespace nbconfig

namespace nbconfig { class Value; }

namespace nbui::grid {

class QVColumnedWnd2;

namespace fontstylecode {
// 2 or 4 bold, 3 or 4 italic; any other code neither.
inline bool Bold(int32_t code) { return code == 2 || code == 4; }
inline bool Italic(int32_t code) { return code == 3 || code == 4; }
// 4 bold italic, 3 italic, 2 bold, 1 otherwise.
inline int32_t Code(bool bold, bool italic) { return bold && italic ? 4 : italic ? 3 : bold ? 2 : 1; }
}  // namespace fontstylecode

namespace stylesize {
// A style's size key holds points or a plain double, depending on the window kind; false
// (and nothing written) for any other value.
bool Read(nbconfig::Value* v, double& out);
void Write(nbconfig::Value* v, double size);
}  // namespace stylesize

struct GridSettingsPageMakers {
  using Maker = std::function<std::shared_ptr<nbui::frame::SettingsPage>(QVColumnedWnd2& window, plat::CWnd* parent)>;
  Maker style;
  Maker columns;
  static GridSettingsPageMakers& Instance();
};

}  // namespace nbui::grid
