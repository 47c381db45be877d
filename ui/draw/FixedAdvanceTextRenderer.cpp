/*
 * Lays text out on a grid of equal cells and paints each visible character as a solid box straight
 * into the surface's pixels. Cell sizes come from Advance and GetTextMetrics for measuring and
 * drawing alike, so the two agree. TextOut places one line from a reference point, while DrawText
 * first turns the text into lines and then places them in a rectangle. Both end in DrawLine, which
 * clips to the surface and not to that rectangle.
 */
#include "ui/draw/FixedAdvanceTextRenderer.h"

#include <algorithm>
#include <vector>

using plat::RECT;
using plat::SIZE;

namespace nbui::draw {

namespace {

// COLORREF keeps red in the low byte, so red and blue trade places: 0x00102030 becomes 0xFF302010.
uint32_t OpaqueFromColorRef(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  // Starting with one line means empty text yields one empty line, and a trailing line feed adds
  // another.
  std::vector<std::u16string> lines(1);
  for (char16_t ch : text) {
    if (ch == u'\n') {
      lines.emplace_back();
    } else if (ch != u'\r') {
      lines.back().push_back(ch);
    }
  }
  return lines;
}

// Greedy wrap at blanks to at most maxChars cells; a word longer than a line stays whole.
std::vector<std::u16string> WrapLine(const std::u16string& line, size_t maxChars) {
  // With maxChars 5, "ab cd efg" gives "ab cd" and "efg". Leading and trailing blanks vanish and
  // inner runs shrink to one space.
  std::vector<std::u16string> out;
  std::u16string current;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    std::u16string word = line.substr(i, j - i);
    if (current.empty()) {
      current = word;
    } else if (current.size() + 1 + word.size() <= maxChars) {
      current += u' ';
      current += word;
    } else {
      out.push_back(current);
      current = word;
    }
    i = j;
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  // Runs for an empty line too, so a blank line keeps its height in DrawText.
  out.push_back(current);
  return out;
}

}  // namespace

int32_t FixedAdvanceTextRenderer::Advance(const TextFont& font) { return std::max(1, (font.height + 1) / 2); }

TextMetrics FixedAdvanceTextRenderer::GetTextMetrics(const TextFont& font) {
  TextMetrics m;
  m.tmHeight = std::max(1, font.height);
  m.tmAscent = m.tmHeight * 4 / 5;
  // The remainder, so that ascent and descent add up to the height: 12 gives 9 and 3.
  m.tmDescent = m.tmHeight - m.tmAscent;
  m.tmAveCharWidth = Advance(font);
  m.tmMaxCharWidth = Advance(font);
  return m;
}

SIZE FixedAdvanceTextRenderer::GetTextExtent(const std::u16string& text, const TextFont& font) {
  SIZE s;
  // Counts UTF-16 units, blanks included, so a surrogate pair is two cells wide.
  s.cx = static_cast<LONG>(text.size()) * Advance(font);
  s.cy = GetTextMetrics(font).tmHeight;
  return s;
}

void FixedAdvanceTextRenderer::DrawLine(const TextSurface& surface, const TextFont& font, uint32_t argb,
                                        int32_t left, int32_t top, const std::u16string& line) {
  const int32_t adv = Advance(font);
  const TextMetrics m = GetTextMetrics(font);
  // Leaves a one-pixel gap between neighbouring boxes, except at an advance of 1, where the box
  // fills the cell.
  const int32_t boxW = std::max(1, adv - 1);
  const int32_t y0 = std::max(0, top + std::min(1, m.tmAscent - 1));
  const int32_t y1 = std::min(surface.height, top + m.tmAscent);
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsBlank(line[i])) continue;
    const int32_t cx = left + static_cast<int32_t>(i) * adv;
    const int32_t x0 = std::max(0, cx);
    const int32_t x1 = std::min(surface.width, cx + boxW);
    for (int32_t y = y0; y < y1; ++y) {
      uint32_t* row = surface.pixels + static_cast<intptr_t>(y) * surface.width;
      for (int32_t x = x0; x < x1; ++x) row[x] = argb;
    }
  }
}

void FixedAdvanceTextRenderer::TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x,
                                       int32_t y, uint32_t align, const std::u16string& text) {
  if (!surface.pixels) return;
  const SIZE ext = GetTextExtent(text, font);
  const TextMetrics m = GetTextMetrics(font);
  int32_t left = x;
  // An alignment value of several bits needs the whole-mask comparison. In Win32, TA_CENTER (6)
  // contains the TA_RIGHT bit (2), so centre has to be tested before right; baseline and bottom
  // follow the same pattern.
  if ((align & TextFlags::kAlignCenter) == TextFlags::kAlignCenter) {
    left = x - ext.cx / 2;
  } else if (align & TextFlags::kAlignRight) {
    left = x - ext.cx;
  }
  int32_t top = y;
  if ((align & TextFlags::kAlignBaseline) == TextFlags::kAlignBaseline) {
    top = y - m.tmAscent;
  } else if (align & TextFlags::kAlignBottom) {
    top = y - m.tmHeight;
  }
  DrawLine(surface, font, OpaqueFromColorRef(colour), left, top, text);
}

void FixedAdvanceTextRenderer::DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour,
                                        const RECT& rect, uint32_t format, const std::u16string& text) {
  if (!surface.pixels) return;
  const std::u16string shown = (format & TextFlags::kNoPrefix) ? text : StripPrefixes(text);
  const int32_t adv = Advance(font);
  const int32_t lineH = GetTextMetrics(font).tmHeight;
  const int32_t width = rect.right - rect.left;

  std::vector<std::u16string> lines;
  if (format & TextFlags::kSingleLine) {
    std::u16string one;
    // Breaks become spaces one for one, so a CR LF pair takes two cells.
    for (char16_t ch : shown) one.push_back(ch == u'\n' || ch == u'\r' ? u' ' : ch);
    lines.push_back(one);
  } else {
    for (const auto& l : SplitLines(shown)) {
      if (format & TextFlags::kWordBreak) {
        // 50 pixels at an advance of 6 allow 8 characters; a width below one cell still allows
        // one.
        const size_t maxChars = static_cast<size_t>(std::max(1, width / adv));
        for (auto& w : WrapLine(l, maxChars)) lines.push_back(std::move(w));
      } else {
        lines.push_back(l);
      }
    }
  }

  int32_t top = rect.top;
  if (format & TextFlags::kSingleLine) {
    if (format & TextFlags::kVCenter) {
      top = rect.top + (rect.bottom - rect.top - lineH) / 2;
    } else if (format & TextFlags::kBottom) {
      top = rect.bottom - lineH;
    }
  }
  const uint32_t argb = OpaqueFromColorRef(colour);
  for (const auto& line : lines) {
    const int32_t w = static_cast<int32_t>(line.size()) * adv;
    int32_t left = rect.left;
    if (format & TextFlags::kCenter) {
      // A line wider than the rectangle gets a negative offset here and spills over both sides.
      left = rect.left + (width - w) / 2;
    } else if (format & TextFlags::kRight) {
      left = rect.right - w;
    }
    DrawLine(surface, font, argb, left, top, line);
    top += lineH;
  }
}

}  // namespace nbui::draw
