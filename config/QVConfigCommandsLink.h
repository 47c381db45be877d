#pragma once
// What the root asks of the commands section, which lives in the commands library: the
// library registers the factory that makes the section for the current configuration, with the
// key services every key map of a configuration is made with.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfigBase.h"
#include "config/QVKeyStroke.h"

namespace nbconfig {

class KeyCommandServices;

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
  // configuration without one; its key maps are made without key services.
  static void SetFactory(Factory factory);
  // The factory with the key services, which stay alive while registered.
  static void SetFactory(Factory factory, const KeyCommandServices& keyServices);
  static const Factory& GetFactory();
  // The services the key maps are made with; null while no factory that gives them is registered.
  static const KeyCommandServices* KeyServices();
};

}  // namespace nbconfig
