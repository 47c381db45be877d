#pragma once
// The built-in form layouts registered on the first QVResources::Get, and the layouts that
// some dialogs build fresh for each instance. Lengths are converted to pixels with the DPI
// in force when they run.
#include <memory>

#include "ui/controls/FormLayout.h"

namespace nbui::controls {

class QVResources;

// Page geometry shared by the settings pages (1/96 inch).
namespace PageGeometry {
constexpr double kPageWidth = 746;
constexpr double kPageHeight = 247;
constexpr double kTabRowHeight = 44;
constexpr double kPageAreaBottom = 275;
}  // namespace PageGeometry

// The eight button looks, the login dialog and the first 55 pages.
void DeclareFirstLayoutGroup(QVResources& resources);
// Fifteen more pages; "QVFormWindowsOrderEntryMarkets" replaces the first group's.
void DeclareSecondLayoutGroup(QVResources& resources);

std::shared_ptr<FormLayout> MakeOptionsDlgLayout();
std::shared_ptr<FormLayout> MakeAlertLayout();
std::shared_ptr<FormLayout> MakeConfirmDialogLayout();

}  // namespace nbui::controls
