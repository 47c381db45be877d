#pragma once
// What the executor benchmarks share: a quote source whose look-ups complete at once (the
// symbol's data is in the table), fixed-width executor lines, and a quiet executor service
// on its own strand with IBM in the symbol table.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Business/accounts/Account.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/orders/SymData.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/FakeAccountServices.h"

namespace benchexec {

class TableQuotes : public nbaccounts::SymDataQuotes {
 public:
  nbrt::attachment Level1StaticSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  nbrt::attachment IndexStaticSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  nbrt::attachment OptionInfoSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
};

// A line of `length` blanks with each text placed at its column.
inline std::string Place(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string l(length, ' ');
  for (const auto& [at, text] : fields) l.replace(at, text.size(), text);
  return l;
}

struct ExecutorSetup {
  ExecutorSetup() {
    nbrt::AppRuntime::AttachMainThread();
    strand = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    nborders::ServiceExecutorDetails::SetLogSink([](const std::string&, const std::string&, bool) {});
    nbaccounts::SymDataQuotes::Set(std::make_shared<TableQuotes>());
    nborders::SymData::Make("IBM", {}, nullptr, {}, 170, 170, 100, {});
    service = std::make_unique<nborders::ServiceExecutor>(strand);
    service->Details().multiLink = false;
    services.log = [](const std::string&, const std::string&) {};
  }
  nbtest::FakeAccountServices services;
  nbrt::StrandPtr strand;
  std::unique_ptr<nborders::ServiceExecutor> service;
};

}  // namespace benchexec
