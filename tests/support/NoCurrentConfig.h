#pragma once
// Empties the logged-in trader's configuration for a scope and puts it back after: code that
// still works inside reads the configuration it was handed, not the global.
#include <utility>

#include "config/QVConfig.h"

namespace nbtest {

class NoCurrentConfig {
 public:
  NoCurrentConfig() : saved_(std::exchange(nbconfig::QVConfig::current, nullptr)) {}
  ~NoCurrentConfig() { nbconfig::QVConfig::current = saved_; }
  NoCurrentConfig(const NoCurrentConfig&) = delete;
  NoCurrentConfig& operator=(const NoCurrentConfig&) = delete;

 private:
  nbconfig::QVConfig* saved_;
};

}  // namespace nbtest
