#pragma once
// Interned column identities: one shared object per column name, for the life of the process.
#include <memory>
#include <string>
#include <string_view>

namespace nbui::grid {

class ColumnID : public std::enable_shared_from_this<ColumnID> {
 public:
  // The identity of name, registered on first use. "COL_X" and "X" are one column, kept as
  // "X". A name "base:argument" links to its base identity. Safe from any thread.
  static std::shared_ptr<ColumnID> Get(std::string_view name);

  // The base identity, or this one when it has none.
  std::shared_ptr<ColumnID> GetBase();
  // The base with ":argument" added; the base itself for an empty argument.
  std::shared_ptr<ColumnID> WithArgument(std::string_view argument);

  bool Equals(const ColumnID& other) const { return name_ == other.name_; }

  const std::string& GetName() const { return name_; }
  const std::string& GetArgument() const { return argument_; }

  explicit ColumnID(std::string name) : name_(std::move(name)) {}

 private:
  friend class ColumnSpecImpl;
  std::string name_;
  std::string argument_;
  std::weak_ptr<ColumnID> base_;
};

using ColumnIDPtr = std::shared_ptr<ColumnID>;

}  // namespace nbui::grid
