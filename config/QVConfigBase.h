#pragma once
// The base of the configuration root's sections: what every section has, and its after-load
// pass that the root calls once the configuration has arrived.
class QVConfig;
class QVConfigParent;

class QVConfigBase {
 public:
  explicit QVConfigBase(QVConfig* root) : root_(root) {}
  virtual ~QVConfigBase() = default;
  QVConfigBase(const QVConfigBase&) = delete;
  QVConfigBase& operator=(const QVConfigBase&) = delete;
  virtual void AfterLoad() {}
  QVConfig* Root() const { return root_; }

 protected:
  // The root as the parent of the section's settings.
  QVConfigParent* Parent() const;

 private:
  QVConfig* root_;
};
