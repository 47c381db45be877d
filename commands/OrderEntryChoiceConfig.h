#pragma once
// The ticket's choice sources read from the current configuration, security master and quote
// display settings.
#include "Business/orderentry/OrderEntryStateMachine.h"

namespace nbconfig { class QVConfig; }

namespace nbcommands {

// Rights, route lists, trading settings and the user's smart, super smart and stop commands;
// lookups through the security master, the market aliases and the configuration's route names.
// Without a configuration: the defaults of OrderEntryChoiceSources.
nborderentry::OrderEntryChoiceSources ReadOrderEntryChoiceSources(nbconfig::QVConfig* config);

}  // namespace nbcommands
