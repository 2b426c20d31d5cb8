// Cancellation tokens: one side (the source) cancels, the operation polls the token or waits
// on its descriptor together with its own, so a blocking call can be abandoned from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/base/cancellation_token.h"
#include "core/base/interface.h"

namespace quillon::http {

class ICancellationToken : public IInterface {
 public:
  static constexpr std::string_view IID = "{481A7D4C-60D2-4AE5-AE14-F2298E89B638}";
  // A descriptor that polls readable while the token is cancelled, for waiting on several
  // descriptors at once (poll, curl_multi_poll).
  virtual int GetHandle() const = 0;
  virtual bool IsCancelled() const = 0;
  // Waits up to timeoutMs milliseconds (INFINITE: no limit).
  virtual TWaitResult WaitFor(uint32_t timeoutMs) const = 0;
};

class ICancellationTokenManage : public ICancellationToken {
 public:
  static constexpr std::string_view IID = "{D3472D4F-0155-4DDA-80F8-01F44516952A}";
  virtual void Reset() = 0;
  virtual void Cancel() = 0;
};

class ICancellationTokenSource : public IInterface {
 public:
  static constexpr std::string_view IID = "{4B7627AE-E8CE-4857-90D7-3C6D5B8A4F9F}";
  virtual void Reset() = 0;
  virtual void Cancel() = 0;
  virtual std::shared_ptr<ICancellationToken> Token() const = 0;
};

// Base of every token class the factory can make; a class registers a creator of itself.
class TCancellationTokenBase {
 public:
  virtual ~TCancellationTokenBase() = default;
};

// The "class reference" of a token class: makes one token. An empty one stands for a class
// without a constructor.
using TCancellationTokenClass = std::function<std::shared_ptr<TCancellationTokenBase>()>;

// The engine's cancellation token behind the library's interfaces: once cancelled every wait
// returns at once until Reset.
class TCancellationToken : public TCancellationTokenBase, public ICancellationTokenManage {
 public:
  TCancellationToken();

  int GetHandle() const override;
  bool IsCancelled() const override;
  TWaitResult WaitFor(uint32_t timeoutMs) const override;
  void Cancel() override;
  void Reset() override;

 private:
  const CancellationTokenPtr token_;
};

class TCancellationTokenSource : public ICancellationTokenSource {
 public:
  explicit TCancellationTokenSource(std::shared_ptr<ICancellationTokenManage> token);
  void Reset() override;
  void Cancel() override;
  std::shared_ptr<ICancellationToken> Token() const override;

 private:
  std::shared_ptr<ICancellationTokenManage> token_;
};

class TCancellationTokenSourceFactory {
 public:
  // A new source over a token of the registered class (TCancellationToken by default).
  static std::shared_ptr<ICancellationTokenSource> Create();
  static void RegisterTokenClass(TCancellationTokenClass tokenClass);
  template <class T>
  static void RegisterTokenClass() {
    RegisterTokenClass([] { return std::shared_ptr<TCancellationTokenBase>(std::make_shared<T>()); });
  }
};

}  // namespace quillon::http
