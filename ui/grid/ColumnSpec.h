#pragma once
// One column of a window's layout (ColumnSpec), a column as a window kind offers it
// (ColumnDef), the list text form and the observable list value (the window's COLS).
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueAtomic.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/GridUnits.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::grid {

struct ColumnSpec {
  ColumnIDPtr id;
  std::string caption;
  double width = std::numeric_limits<double>::quiet_NaN();  // Rp; NaN: not set
  int32_t sort = 1;                                         // 0 ascending, 1 not sorted, 2 descending
  bool sideColors = false;                                  // colour by long/short position

  ColumnSpec() = default;
  ColumnSpec(ColumnIDPtr id, std::string caption, double width, int32_t sort = 1, bool sideColors = false)
      : id(std::move(id)), caption(std::move(caption)), width(width), sort(sort), sideColors(sideColors) {}

  std::string GetIdName() const { return id ? id->GetName() : std::string(); }
  bool HasWidth() const { return std::isfinite(width); }

  // Ids both empty or equal by name; a NaN width equals nothing, itself included.
  bool operator==(const ColumnSpec& o) const {
    const bool idsEqual = (!id && !o.id) || (id && o.id && id->Equals(*o.id));
    return idsEqual && caption == o.caption && width == o.width && sort == o.sort && sideColors == o.sideColors;
  }
};

using ColumnSpecList = std::vector<ColumnSpec>;

bool ColumnSpecListEquals(const ColumnSpecList& a, const ColumnSpecList& b);
std::string ColumnSpecListToText(const ColumnSpecList& list);
// "--EMPTY" and "" read as the empty list; every "/"-separated piece is one spec.
ColumnSpecList ParseColumnSpecList(std::string_view text);
// A width field: a number rounded to three decimals; a non-finite number or one too large
// to round reads as unset (NaN), so it never reaches pixel arithmetic.
double ReadColumnWidth(std::string_view field);

// What a parameterised column's argument may be; the symbol-row layouts add the real ones.
struct ColumnArgsDef {
  virtual ~ColumnArgsDef() = default;
  // The shared definition of columns that take no argument.
  static const std::shared_ptr<ColumnArgsDef>& Default();
  // The argument a newly added column gets; empty for none.
  virtual std::string GetDefault() const { return {}; }
  // The arguments the column chooser offers for the trader's configuration (null: none), in
  // byte order.
  virtual const std::set<std::string>& GetArguments(nbconfig::QVConfig* trader) { return arguments; }

  std::set<std::string> arguments;
};

struct ColumnDef {
  ColumnSpec defaultSpec;
  int64_t number = 0;
  std::string group;
  std::string catalogueName;
  int32_t permission = 0;  // feature a window must hold to show the column; 0 always passes
  std::shared_ptr<ColumnArgsDef> args = ColumnArgsDef::Default();
  bool argumentInMinutes = false;  // the chooser labels the argument "Minutes:"

  ColumnDef() = default;
  ColumnDef(ColumnIDPtr id, std::string caption, double width, std::string group);
  ColumnDef(ColumnIDPtr id, std::string caption, std::string catalogueName, double width, std::string group);

  // The default caption, with ":argument" for an id that carries one.
  std::string CaptionFor(const ColumnID& id) const;
  // The catalogue name, likewise.
  std::string NameFor(const ColumnID& id) const;
};

// The width a column is laid out with: its own when set, else the catalogue's default, else
// kDefaultColumnWidth.
constexpr double kDefaultColumnWidth = 60.0;
double LayoutColumnWidth(const ColumnSpec& spec, const ColumnDef* def);

}  // namespace nbui::grid

namespace nbconfig {
template <>
struct ValueText<nbui::grid::ColumnSpecList> {
  static bool Differs(const nbui::grid::ColumnSpecList& a, const nbui::grid::ColumnSpecList& b) {
    return !nbui::grid::ColumnSpecListEquals(a, b);
  }
  static std::string Write(const nbui::grid::ColumnSpecList& v) { return nbui::grid::ColumnSpecListToText(v); }
  static nbui::grid::ColumnSpecList Read(std::string_view t) { return nbui::grid::ParseColumnSpecList(t); }
};

}  // namespace nbconfig

namespace nbui::grid {

class ValueColumnSpecList : public nbconfig::ValueAtomic<ColumnSpecList> {
 public:
  ValueColumnSpecList() : nbconfig::ValueAtomic<ColumnSpecList>({}) {}

  // Two copies: a list equal to the pending one does nothing; otherwise it becomes pending
  // and, when the current list differs, current (reported without notify). Always false.
  bool SetPending(const ColumnSpecList& list);

 private:
  ColumnSpecList pending_;
  bool hasPending_ = false;
};

}  // namespace nbui::grid
