#pragma once
// The merged window's child list: each child's saved window state and its rectangle inside
// the merged window, with the list's one-line text form.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/WindowState.h"
#include "platform/core/WinMessages.h"

namespace nbui::frame {

struct MergedSubwindowState {
  nbconfig::WindowState state;
  plat::RECT rect{};
  // Identity, settings and rectangle: a child moved inside the merged window is a change.
  bool operator==(const MergedSubwindowState& o) const;
};
using MergedChildList = std::vector<MergedSubwindowState>;

// Entries joined by '/', each its state text and its rectangle ("l,t,r,b") joined by '_',
// with '\', '_' and '/' escaped inside each field. An empty list is empty text; "--EMPTY"
// also reads as an empty list. A malformed rectangle reads as (0, 0, 0, 0).
std::string MergedChildListToText(const MergedChildList& list);
MergedChildList MergedChildListFromText(std::string_view text);

// Up to four comma-separated pieces (UTF-8; undecodable bytes stay in the piece); a
// trailing empty piece is not stored. Returns the count.
size_t SplitRectCsv(std::string_view text, std::string (&pieces)[4]);

// A new merged window's children: "Quotes" and "Order Entry 2".
MergedChildList DefaultMergedChildren();

}  // namespace nbui::frame
