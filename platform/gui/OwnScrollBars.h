// The scroll bars a list control draws as its own children (id 1 upright, 2 across): made on
// first need, placed, given their range and shown; hidden while not needed.
#pragma once

#include <algorithm>
#include <memory>

#include "platform/gui/CommonControls.h"

namespace plat {

inline void PlaceOwnScrollBar(std::unique_ptr<CScrollBar>& bar, CWnd* parent, bool shown, bool vertical,
                              const CRect& r, int count, int page, int pos) {
  if (!shown) {
    if (bar && bar->GetSafeHwnd()) bar->ShowWindow(SW_HIDE);
    return;
  }
  if (!bar) {
    bar = std::make_unique<CScrollBar>();
    bar->Create(WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), r, parent, vertical ? 1 : 2);
  }
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = std::max(0, count - 1);
  info.nPage = static_cast<UINT>(std::max(0, page));
  info.nPos = pos;
  bar->MoveWindow(&r, TRUE);
  bar->SetScrollInfo(&info, TRUE);
  bar->ShowWindow(SW_SHOWNA);
}

}  // namespace plat
