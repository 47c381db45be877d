#include "config/ConfigWire.h"

#include <charconv>

namespace nbconfig {

namespace configwire {

void AppendEncoded(std::string& out, std::string_view tag, const ConfigRow& fields) {
  ConfigRow all;
  all.reserve(fields.size() + 1);
  all.emplace_back(tag);
  all.insert(all.end(), fields.begin(), fields.end());
  out += RowToLine(all);
  out += kTerminator;
}

std::string Encode(std::string_view tag, const ConfigRow& fields) {
  std::string out;
  AppendEncoded(out, tag, fields);
  return out;
}

bool Decode(std::string_view message, ConfigRow& tagAndFields) { return LineToRow(message, tagAndFields); }

void AppendRows(ConfigRow& fields, const ConfigRows& rows) {
  for (const ConfigRow& row : rows) {
    fields.push_back(std::to_string(row.size()));
    fields.insert(fields.end(), row.begin(), row.end());
  }
}

bool ReadRows(const ConfigRow& fields, size_t from, ConfigRows& rows) {
  size_t i = from;
  while (i < fields.size()) {
    const std::string& c = fields[i];
    size_t n = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), n);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || n > fields.size() - i - 1) return false;
    rows.emplace_back(fields.begin() + static_cast<long>(i + 1), fields.begin() + static_cast<long>(i + 1 + n));
    i += 1 + n;
  }
  return true;
}

}  // namespace configwire

}  // namespace nbconfig
