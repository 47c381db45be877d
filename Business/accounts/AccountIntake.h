#pragma once
// What the account's intake reads besides executor, configuration and account messages.
#include "Business/accounts/PortfolioMarginMessages.h"
