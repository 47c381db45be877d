#include "ui/frame/groups/MergedChildren.h"

#include <charconv>

#include "platform/gui/WindowPlacement.h"

namespace nbui::frame {

using nbconfig::WindowState;
using plat::AppendRectCsv;
using plat::RECT;
namespace {

void AppendEscaped(std::string& out, std::string_view field) {
  for (char c : field) {
    if (c == '\\' || c == '_' || c == '/') out += '\\';
    out += c;
  }
}

// Splits at the unescaped separator; the escapes are removed, or kept where the pieces are
// split again (the entries first, their fields after).
std::vector<std::string> SplitUnescaped(std::string_view text, char separator, bool keepEscapes) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      if (keepEscapes) parts.back() += c;
      parts.back() += text[++i];
      continue;
    }
    if (c == separator) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  return parts;
}

// Length of the UTF-8 sequence at i, or 1 for a byte that does not decode.
size_t CodePointLength(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

bool MergedSubwindowState::operator==(const MergedSubwindowState& o) const {
  return state == o.state && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
         rect.bottom == o.rect.bottom;
}

size_t SplitRectCsv(std::string_view text, std::string (&pieces)[4]) {
  size_t count = 0;
  std::string current;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CodePointLength(text, i);
    if (n == 1 && text[i] == ',') {
      pieces[count++] = current;
      current.clear();
      if (count == 4) return 4;
    } else {
      current.append(text.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) pieces[count++] = current;
  return count;
}

std::string MergedChildListToText(const MergedChildList& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += '/';
    AppendEscaped(out, list[i].state.ToString());
    out += '_';
    std::string rect;
    AppendRectCsv(rect, list[i].rect);
    AppendEscaped(out, rect);
  }
  return out;
}

MergedChildList MergedChildListFromText(std::string_view text) {
  MergedChildList list;
  if (text.empty() || text == "--EMPTY") return list;
  for (const std::string& entry : SplitUnescaped(text, '/', true)) {
    const std::vector<std::string> fields = SplitUnescaped(entry, '_', false);
    MergedSubwindowState child;
    child.state = WindowState::FromString(fields[0]);
    if (fields.size() > 1) {
      std::string pieces[4];
      if (SplitRectCsv(fields[1], pieces) == 4) {
        LONG v[4] = {};
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
          const auto [p, ec] = std::from_chars(pieces[k].data(), pieces[k].data() + pieces[k].size(), v[k]);
          ok = ok && ec == std::errc() && p == pieces[k].data() + pieces[k].size();
        }
        if (ok) child.rect = RECT{v[0], v[1], v[2], v[3]};
      }
    }
    list.push_back(std::move(child));
  }
  return list;
}

MergedChildList DefaultMergedChildren() {
  MergedChildList list(2);
  list[0].state.identity = "Quotes";
  list[0].state.settings[10] = "0";
  list[0].rect = RECT{10, 10, 200, 400};
  list[1].state.identity = "Order Entry 2";
  list[1].state.settings[10] = "0";
  list[1].rect = RECT{210, 10, 400, 400};
  return list;
}

}  // namespace nbui::frame
