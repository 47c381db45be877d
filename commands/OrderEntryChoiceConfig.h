#pragma once
// The ticket's choice sources read from the current configuration, security master and quote
// display settings.
#include "Business/orderentry/OrderEntryStateMachine.h"

namespace nbconfig { class QVConfig; }
namespace nborders { class SecurityMasterLink; }
namespace nbmarketdata { class GlobalQuoteData; }

namespace nbcommands {

// Rights, route lists, trading settings and the user's smart, super smart and stop commands;
// lookups through the security master, the market aliases and the configuration's route names.
// The ECNs are the direct books of the quote data record its caller reads (none without one);
// the NYSE symbols those of the security master it hands (it outlives the sources; none: no
// symbol is). Without a configuration: the defaults of OrderEntryChoiceSources.
nborderentry::OrderEntryChoiceSources ReadOrderEntryChoiceSources(nbconfig::QVConfig* config,
                                                                  const nbmarketdata::GlobalQuoteData* quotes,
                                                                  const nborders::SecurityMasterLink* securityMaster);

}  // namespace nbcommands
