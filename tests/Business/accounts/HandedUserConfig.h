#pragma once
// A trader's configuration the accounts' services answer while it lives, without becoming the
// process-wide current one (so without the sections only that one has). The services' other
// answers stay as they were.
#include "config/QVConfig.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

namespace accttest {

class HandedUserConfig : public nbconfig::QVConfig {
 public:
  explicit HandedUserConfig(nbtest::FakeAccountServices& services) : QVConfig("TRADER", false, nbtest::QuietSectionHosts()), services_(services) {
    services_.userConfig = [this]() -> QVConfig* { return this; };
  }
  ~HandedUserConfig() override { services_.userConfig = nullptr; }

 private:
  nbtest::FakeAccountServices& services_;
};

}  // namespace accttest
