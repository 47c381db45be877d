#pragma once
// Level 1 market-data bindings: last trade, day prices and the level 1 quote.
namespace SymbolRowLayoutDetails {

// Enters the level 1 columns in MarketDataPopulaters.
void RegisterLevel1Bindings();

}  // namespace SymbolRowLayoutDetails
