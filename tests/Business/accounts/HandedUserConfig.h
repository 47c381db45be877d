#pragma once
// A trader's configuration handed to the accounts through their services while it lives,
// without becoming the process-wide current one (so without the sections only that one has).
// The services' other answers stay those handed before.
#include "config/QVConfig.h"
#include "tests/support/FakeAccountServices.h"

namespace accttest {

class HandedUserConfig : public nbconfig::QVConfig {
 public:
  HandedUserConfig() : QVConfig("TRADER", false) {
    services_.userConfig = [this]() -> QVConfig* { return this; };
  }

 private:
  nbtest::FakeAccountServices services_;
};

}  // namespace accttest
