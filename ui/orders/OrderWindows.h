#pragma once
// The orders window's place in the program: its window types, the supervisors' rows, the
// modification windows its rows open, where they go, and the manual fill question.
#include <cstdint>
#include <functional>

#include "platform/core/WinTypes.h"

namespace plat {
class CWnd;
}  // namespace plat

namespace nbui::frame {
class IWindowManager;
}  // namespace nbui::frame

namespace nbui::controls {
class EditSpin;
class YesNoDialog;
}  // namespace nbui::controls

namespace nbui::orders {

// Makes "Blotter", "Orders" and "Orders2" build the orders window and wires the rest.
void InstallOrderWindows();
// The modification windows the rows open go to detached frames of the manager, which outlives
// them (the main frame); null: the rows open none.
void InstallOrderModificationWindows(nbui::frame::IWindowManager* windows);

// Where a modification window of that size goes: centred under the reference rectangle, else
// above it when it would leave the screen at the bottom, else centred on it.
plat::RECT PlaceModificationWindow(const plat::RECT& reference, plat::SIZE size, const plat::RECT& screen);

// "Fill shares?" over the parent (the session's main frame; null: none) with the shares in a
// spin box; on "Yes" the shares the box holds. shown runs once the box is up (tests answer it
// there).
bool AskFillShares(int32_t& shares, plat::CWnd* parent,
                   const std::function<void(nbui::controls::YesNoDialog&, nbui::controls::EditSpin&)>& shown = {});

}  // namespace nbui::orders
