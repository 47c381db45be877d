#pragma once
// The owner-drawn popup menu's item list: each item carries a callback instead of a command
// id. The main frame draws and tracks it; until then only the item list exists.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/WinControls.h"

class NBPopupMenu {
 public:
  // Gets the chosen item's text and id (its position).
  using Callback = std::function<void(const std::string& text, UINT id)>;
  struct Item {
    std::string text;
    bool enabled = true;
    Callback callback;
  };

  // state: MF_ENABLED, or MF_GRAYED / MF_DISABLED for an item that cannot be chosen.
  void AppendItem(const std::string& text, UINT state, Callback callback) {
    items_.push_back(Item{text, (state & (MF_GRAYED | MF_DISABLED)) == 0, std::move(callback)});
  }
  const std::vector<Item>& Items() const { return items_; }
  // Choosing an enabled item calls its callback; anything else does nothing.
  void Choose(size_t position) const {
    if (position >= items_.size() || !items_[position].enabled || !items_[position].callback) return;
    items_[position].callback(items_[position].text, static_cast<UINT>(position));
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<Item> items_;
};
