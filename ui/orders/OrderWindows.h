#pragma once
// The orders window's place in the program: its window types, the supervisors' rows, the
// modification windows its rows open, where they go, and the manual fill question.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/WinTypes.h"

namespace plat {
class CWnd;
}  // namespace plat

namespace nbui::frame {
class IWindowManager;
}  // namespace nbui::frame
namespace nbaccounts { struct OrderInfoValues; }
namespace nborders { class Order; }

namespace nbui::controls {
class EditSpin;
class YesNoDialog;
}  // namespace nbui::controls

namespace nbui::orders {

class OrderRow;

// Makes "Blotter", "Orders" and "Orders2" build the orders window and wires the rest.
void InstallOrderWindows();
// The modification window of the row's order, in a detached frame of the manager (the main
// frame the row's window was made by): the order modification ticket with the order's
// values, or the complex option order window in modification mode for a complex or option order.
void OpenOrderModification(nbui::frame::IWindowManager& windows, OrderRow& row, const nbaccounts::OrderInfoValues& values);
void OpenOptionOrderModification(nbui::frame::IWindowManager& windows, OrderRow& row,
                                 const std::shared_ptr<nborders::Order>& order);

// Where a modification window of that size goes: centred under the reference rectangle, else
// above it when it would leave the screen at the bottom, else centred on it.
plat::RECT PlaceModificationWindow(const plat::RECT& reference, plat::SIZE size, const plat::RECT& screen);

// "Fill shares?" over the parent (the session's main frame; null: none) with the shares in a
// spin box; on "Yes" the shares the box holds. shown runs once the box is up (tests answer it
// there).
bool AskFillShares(int32_t& shares, plat::CWnd* parent,
                   const std::function<void(nbui::controls::YesNoDialog&, nbui::controls::EditSpin&)>& shown = {});

}  // namespace nbui::orders
