#include "ui/frame/groups/LayoutListItems.h"

namespace nbui::frame {

using plat::CListBox;
namespace {

std::shared_ptr<Layout>* EntryAt(const CListBox& list, int index) {
  return static_cast<std::shared_ptr<Layout>*>(list.GetItemDataPtr(index));
}

}  // namespace

std::string LayoutListText(std::shared_ptr<Layout> layout) {
  if (!layout) return {};
  const std::string& text = layout->menuCaption.empty() ? layout->windowTypeName : layout->menuCaption;
  // Each ampersand is kept except at the start and right after a kept one.
  std::string out;
  out.reserve(text.size());
  bool keptAmpersand = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool ampersand = text[i] == '&';
    if (ampersand && (i == 0 || keptAmpersand)) {
      keptAmpersand = false;
      continue;
    }
    out += text[i];
    keptAmpersand = ampersand;
  }
  return out;
}

void MoveLayoutListItem(CListBox& source, int32_t index, CListBox& target) {
  if (index < 0 || index >= source.GetCount()) return;
  std::shared_ptr<Layout>* moved = EntryAt(source, index);
  int at = 0;
  const int count = target.GetCount();
  while (at < count) {
    std::shared_ptr<Layout>* there = EntryAt(target, at);
    if (!moved || !there || !LayoutOrderLess(*there, *moved)) break;
    ++at;
  }
  const std::string text = moved ? LayoutListText(*moved) : std::string();
  const int i = target.InsertString(at, text.c_str());
  target.SetItemDataPtr(i, moved);
  source.DeleteString(static_cast<UINT>(index));
}

}  // namespace nbui::frame
