/*
 * Converts the row list to and from one line of text. Writing escapes each field in two passes,
 * and reading undoes them in the opposite order: cut at "/", unescape, cut at ",", unescape again.
 */
#include "ui/account/AccountWnd2Spec.h"

using nbui::grid::ColumnID;

namespace nbui::account {

namespace accountrows {
namespace {

// The caption "a,b" becomes "a\,b" in the first pass and "a\\,b" in the second; "a/b" is touched
// only by the second and becomes "a\/b".
std::string Escape(std::string_view field) {
  std::string once;
  for (char c : field) {
    if (c == ',' || c == '\\') once += '\\';
    once += c;
  }
  std::string twice;
  for (char c : once) {
    if (c == '/' || c == '\\') twice += '\\';
    twice += c;
  }
  return twice;
}

// A "\" makes the next character literal; one at the very end is dropped.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      if (++i == text.size()) break;
    }
    out += text[i];
  }
  return out;
}

// Cuts at every separator that no "\" escapes; the pieces keep their escapes.
std::vector<std::string_view> Cut(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Skips the escaped character, so it cannot end a piece.
      ++i;
    } else if (text[i] == separator) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

std::string WriteSpecs(const AccountWnd2Specs& specs) {
  std::string out;
  for (size_t i = 0; i < specs.size(); ++i) {
    if (i) out += '/';
    out += Escape(specs[i].row ? specs[i].row->GetName() : std::string());
    out += ',';
    out += Escape(specs[i].caption);
  }
  return out;
}

AccountWnd2Specs ReadSpecs(std::string_view text) {
  AccountWnd2Specs specs;
  if (text.empty() || text == "--EMPTY") return specs;
  for (std::string_view piece : Cut(text, '/')) {
    // Must stay a named local, because the fields are views into it.
    const std::string entry = Unescape(piece);
    const auto fields = Cut(entry, ',');
    AccountWnd2Spec spec;
    spec.row = ColumnID::Get(Unescape(fields[0]));
    // An entry without a comma keeps an empty caption; fields after the second are ignored. Cut
    // returns at least one piece, so fields[0] exists.
    if (fields.size() > 1) spec.caption = Unescape(fields[1]);
    specs.push_back(std::move(spec));
  }
  return specs;
}

}  // namespace accountrows

}  // namespace nbui::account
