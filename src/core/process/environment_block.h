// The environment handed to a child process: the parent's variables with chosen ones added,
// replaced or removed, built into the NAME=VALUE entries the child receives.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/string_list.h"

namespace quillon {

class IEnvironmentBlock : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{38F128A2-AA63-4D65-A182-DC4BDB80F554}";

  virtual void Clear() = 0;
  // Replaces the entries by the process's environment.
  virtual void LoadCurrentEnvironmentBlock() = 0;
  // Replaces the value of the entry of exactly that name (it keeps its place), or appends
  // NAME=VALUE. Names match with case, as the system's environment does.
  virtual void AddOrSet(std::string_view name, std::string_view value) = 0;
  // AddOrSet for every line of name=value lines; lines without "=" are ignored.
  virtual void ApplyValues(const TStringList& values) = 0;
  virtual void RemoveVariable(std::string_view name) = 0;
  // The entries as the child gets them, built anew only after a change. An empty block is a
  // valid environment without variables.
  virtual const std::vector<std::string>& GetEnvironmentBlock() = 0;
  // The entries as lines of text.
  virtual std::string GetEnvironmentBlockText() = 0;
};

class TEnvBlock : public IEnvironmentBlock {
 public:
  TEnvBlock();
  void Clear() override;
  void LoadCurrentEnvironmentBlock() override;
  void AddOrSet(std::string_view name, std::string_view value) override;
  void ApplyValues(const TStringList& values) override;
  void RemoveVariable(std::string_view name) override;
  const std::vector<std::string>& GetEnvironmentBlock() override;
  std::string GetEnvironmentBlockText() override;

 private:
  bool changed_ = true;
  std::vector<std::string> data_;  // the block built last
  TStringList variables_;
};

class TEnvironmentBlockFactory {
 public:
  // A block that starts from the process's environment with values applied.
  static std::shared_ptr<IEnvironmentBlock> Create(const TStringList& values);
};

}  // namespace quillon
