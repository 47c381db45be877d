#pragma once
// Level-1 field lists of the quote windows: ordered entries of id, long name and short label.
// Text form: the items id, name, label of every entry joined by "," (each item escaped for
// ",", "|", "@", CR, LF and the backslash); a trailing "," is accepted when read and an
// incomplete last entry is dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueText.h"

namespace nbconfig {

struct l1Field {
  int32_t id = 0;
  std::string name;
  std::string label;
  bool operator==(const l1Field&) const = default;
};

struct l1FieldList {
  std::vector<l1Field> fields;
  bool operator==(const l1FieldList&) const = default;
  size_t size() const { return fields.size(); }

  static l1FieldList Parse(std::string_view text);
  std::string ToText() const;
};

// The 36 extra fields of the stock quote window, as their stored text.
const std::string& DefaultStockL1FieldsText();
// The 46 fields of the stock level 1 field catalogue (the 36 above, then ten more).
const l1FieldList& BuiltInStockL1Catalogue();
// The stock catalogue a user sees: the built-in entries, each taking the name and label the
// user's list holds for its number.
l1FieldList UserStockL1Catalogue(const l1FieldList& user);
// The 21 default fields of the options quote window (built once).
const l1FieldList& DefaultOptionL1Fields();

template <>
struct ValueText<l1FieldList> : ValueTextEq<l1FieldList> {
  static std::string Write(const l1FieldList& v) { return v.ToText(); }
  static l1FieldList Read(std::string_view t) { return l1FieldList::Parse(t); }
};

}  // namespace nbconfig
