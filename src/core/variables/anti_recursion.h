// The state one expansion carries through every nested read: the stack of variable keys under
// evaluation, so that a variable whose value leads back to itself is detected instead of
// looping, and whether any read reached a secret, so that the result can be marked secret.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class IVariableAntiRecursion : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{24810E90-97E6-47AB-982C-19846B087873}";

  // False, leaving the stack as it is, when the key is already on it (exact comparison).
  virtual bool TryPushVariable(const std::string& variable) = 0;
  // Pops only when the key is on top; false otherwise and on an empty guard.
  virtual bool TryPopVariable(const std::string& variable) = 0;
  // True while no key is on the stack, so that any push would succeed.
  virtual bool IsStackEmpty() const = 0;
  // Noted by every read of a variable that holds a secret; never cleared by the expansion
  // itself. The names, each once, in the order first read, for a warning that names them.
  virtual void NoteSecretRead(const std::string& variableName) = 0;
  virtual bool GetSecretRead() const = 0;
  virtual void SetSecretRead(bool value) = 0;
  virtual const std::vector<std::string>& GetSecretNames() const = 0;
};

// Belongs to one expansion on one thread, so it takes no lock. Users push lower-cased keys.
class TVariableAntiRecursion : public IVariableAntiRecursion {
 public:
  static std::shared_ptr<IVariableAntiRecursion> Create() { return std::make_shared<TVariableAntiRecursion>(); }

  bool TryPushVariable(const std::string& variable) override;
  bool TryPopVariable(const std::string& variable) override;
  bool IsStackEmpty() const override { return depth_ == 0; }
  void NoteSecretRead(const std::string& variableName) override;
  bool GetSecretRead() const override { return FSecretRead; }
  void SetSecretRead(bool value) override { FSecretRead = value; }
  const std::vector<std::string>& GetSecretNames() const override { return FSecretNames; }

  std::size_t Depth() const noexcept { return depth_; }

 private:
  std::string& At(std::size_t index) { return index < kInPlace ? inPlace_[index] : deeper_[index - kInPlace]; }

  // A guard lives for one expansion, and most expansions nest a level or two: the first keys
  // are kept in place, so that a guard stacks them without allocating.
  static constexpr std::size_t kInPlace = 4;
  std::array<std::string, kInPlace> inPlace_;
  std::vector<std::string> deeper_;
  std::size_t depth_ = 0;
  bool FSecretRead = false;
  std::vector<std::string> FSecretNames;
};

// Reads whether what happens in its lifetime reached a secret, apart from what the guard had
// noted before; on exit the guard notes both, so an enclosing expansion still sees the read.
class TSecretReadScope {
 public:
  explicit TSecretReadScope(IVariableAntiRecursion& guard) : guard_(guard), before_(guard.GetSecretRead()) {
    guard_.SetSecretRead(false);
  }
  ~TSecretReadScope() { guard_.SetSecretRead(before_ || guard_.GetSecretRead()); }
  TSecretReadScope(const TSecretReadScope&) = delete;
  TSecretReadScope& operator=(const TSecretReadScope&) = delete;

  bool SecretRead() const { return guard_.GetSecretRead(); }

 private:
  IVariableAntiRecursion& guard_;
  bool before_;
};

}  // namespace quillon
