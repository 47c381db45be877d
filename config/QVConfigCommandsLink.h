#pragma once
// What the root asks of the commands section, which lives in the commands library: the
// library registers the factory that makes the section for the current configuration.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfigBase.h"
#include "config/QVKeyStroke.h"

namespace nbconfig {

class QVConfigCommandsLink : public QVConfigBase {
 public:
  using QVConfigBase::QVConfigBase;
  // Removes every entry of the code from the stored key table "CommandMap" (with notice).
  virtual void RemoveStoredKey(QVKeyStroke code) = 0;
  virtual void RebuildKeyTables() = 0;
  // The names of the option window's command definitions, ordered by name.
  virtual std::vector<std::string> OptionCommandNames() const = 0;
  // The default key bindings, the mappable keys and the built-in catalogue; once.
  virtual void InitCatalogue() {}

  using Factory = std::function<std::unique_ptr<QVConfigCommandsLink>(QVConfig*)>;
  // The factory the current configuration makes its commands section with; none leaves the
  // configuration without one.
  static void SetFactory(Factory factory);
  static const Factory& GetFactory();
};

}  // namespace nbconfig
