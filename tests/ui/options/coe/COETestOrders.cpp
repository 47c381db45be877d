// Pieces the window tests need from headers that cannot share a unit with the logic object's.
#include <memory>

#include "Business/orders/Order.h"
#include "commands/CommandOptions.h"

using nborders::Order;
using nborders::OrderArgs;

std::shared_ptr<Order> MakeModifiedTestOrder() { return std::make_shared<Order>(OrderArgs{}); }

void ResetComplexOrderLauncherMaker() { nbcommands::ComplexOrderLauncher::Create() = nullptr; }
