#pragma once
// Window kinds listed in list boxes (the create-group window's two lists): the text a kind is
// listed under, and moving an entry from one list to its ordered place in another. An entry's
// item data is the address of a shared pointer to its Layout, owned by the window that fills
// the lists; a move hands the same address on.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/ListBox.h"
#include "ui/frame/groups/Layout.h"

namespace nbui::frame {

// The display name (else the type name) without accelerator marks: an ampersand is dropped
// when it is the first character or follows an ampersand that was kept, so "Time && Sales"
// gives "Time & Sales" and "Risers & Fallers" stays.
std::string LayoutListText(std::shared_ptr<Layout> layout);

// Moves entry index of source in front of the first entry of target that does not order
// before it (LayoutOrderLess), or to the end; nothing for an index out of range.
void MoveLayoutListItem(plat::CListBox& source, int32_t index, plat::CListBox& target);

}  // namespace nbui::frame
