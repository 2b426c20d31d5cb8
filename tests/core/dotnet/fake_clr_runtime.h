// For tests: a managed runtime made of C++ objects. Assemblies are factories of instances by
// type name, domains record what they were asked, and failures leave a managed exception in
// the thread's error information as a real runtime does. A missing assembly fails with the
// runtime's exact text.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error_info_object.h"
#include "core/base/names.h"
#include "platform/clr/clr_interfaces.h"
#include "platform/clr/clr_runtime_binding.h"
#include "platform/clr/cor_error.h"

namespace quillon::testing {

// A managed exception with fixed texts. Its getters all succeed, so a test varies what is in the
// exception and not whether it can be read.
class FakeException : public _Exception {
 public:
  FakeException(std::string text, std::string stackTrace = {}, std::string source = {},
                std::shared_ptr<_Exception> inner = nullptr)
      : text_(std::move(text)), stackTrace_(std::move(stackTrace)), source_(std::move(source)), inner_(std::move(inner)) {}
  HRESULT get_Message(std::string& value) override { return Give(text_, value); }
  HRESULT get_StackTrace(std::string& value) override { return Give(stackTrace_, value); }
  HRESULT get_Source(std::string& value) override { return Give(source_, value); }
  // Answers the message alone, without the type name or stack trace a real runtime adds.
  HRESULT ToString(std::string& value) override { return Give(text_, value); }
  // The end of the chain is a null pointer with S_OK, so code that walks it must test the pointer
  // and not the status.
  HRESULT get_InnerException(std::shared_ptr<_Exception>& value) override {
    value = inner_;
    return S_OK;
  }

 private:
  static HRESULT Give(const std::string& from, std::string& to) {
    to = from;
    return S_OK;
  }
  std::string text_, stackTrace_, source_;
  std::shared_ptr<_Exception> inner_;
};

// Leaves a managed exception for the calling thread and answers status.
inline HRESULT FailManaged(HRESULT status, const std::string& text, std::shared_ptr<_Exception> inner = nullptr) {
  // The text is stored twice, in the plain error information and in the exception, so readers of
  // either find it.
  auto exception = std::make_shared<FakeException>(text, "at Fake.Call()", "FakeRuntime", std::move(inner));
  SetErrorInfo(TErrorInfo{text, {}, "FakeRuntime", {}}, exception);
  return status;
}

// The maps have no lock, unlike those of the store and the domain, so add types before other
// threads use the assembly.
class FakeAssembly : public _Assembly {
 public:
  using Factory = std::function<TVariant()>;
  explicit FakeAssembly(std::string name) : name_(std::move(name)) {}

  // Adding a name again replaces its factory. The factory runs once per instance asked for.
  void AddType(const std::string& typeName, Factory factory) { types_[typeName] = std::move(factory); }
  // What GetType_2 answers for the type (none unless set).
  void SetTypeObject(const std::string& typeName, std::shared_ptr<_Type> type) { typeObjects_[typeName] = std::move(type); }

  HRESULT get_FullName(std::string& value) override {
    value = name_;
    return S_OK;
  }
  HRESULT CreateInstance(const std::string& typeName, TVariant& instance) override {
    return CreateInstance_2(typeName, false, instance);
  }
  HRESULT CreateInstance_2(const std::string& typeName, bool ignoreCase, TVariant& instance) override {
    // A walk over the map allows both ways of comparing. With ignoreCase the first match in map
    // order wins: if Foo and foo are both added, asking for foo gives Foo.
    for (const auto& [name, factory] : types_) {
      if (name == typeName || (ignoreCase && SameText(name, typeName))) {
        instance = factory();
        return S_OK;
      }
    }
    // An unknown type is no failure: the status is S_OK and the variant is empty, so callers have
    // to look at the variant.
    instance = TVariant();
    return S_OK;
  }
  HRESULT GetType_2(const std::string& typeName, std::shared_ptr<_Type>& type) override {
    auto found = typeObjects_.find(typeName);
    type = found == typeObjects_.end() ? nullptr : found->second;
    return S_OK;
  }

 private:
  std::string name_;
  std::map<std::string, Factory> types_;
  NameMap<std::shared_ptr<_Type>> typeObjects_;
};

// Assemblies the runtime can find, by simple name (letter case ignored); shared by every domain.
class FakeAssemblyStore {
 public:
  // Returns the empty assembly for the test to fill. A second call with the same name replaces the
  // entry, while holders of the earlier assembly keep theirs.
  std::shared_ptr<FakeAssembly> Add(const std::string& simpleName) {
    std::lock_guard guard(lock_);
    auto assembly = std::make_shared<FakeAssembly>(simpleName);
    assemblies_[simpleName] = assembly;
    return assembly;
  }
  std::shared_ptr<FakeAssembly> Find(const std::string& displayName) {
    std::lock_guard guard(lock_);
    const std::string simple = displayName.substr(0, displayName.find(','));
    auto found = assemblies_.find(simple);
    return found == assemblies_.end() ? nullptr : found->second;
  }

 private:
  std::mutex lock_;
  NameMap<std::shared_ptr<FakeAssembly>> assemblies_;
};

class FakeDomain : public _AppDomain {
 public:
  FakeDomain(std::string name, std::shared_ptr<FakeAssemblyStore> store) : name_(std::move(name)), store_(std::move(store)) {}

  HRESULT Load_2(const std::string& assemblyString, std::shared_ptr<_Assembly>& assembly) override {
    std::lock_guard guard(lock_);
    // Noted before any check, so Loads lists failed attempts as well.
    loads_.push_back(assemblyString);
    assembly.reset();
    // An unloaded domain fails first, whatever failure was set and whatever the store holds.
    if (unloaded_) return FailManaged(COR_E_APPDOMAINUNLOADED, "Attempted to access an unloaded AppDomain.");
    // Runs while the lock is held, so the function must not call back into this domain: the mutex
    // is not recursive and the thread would block on itself.
    if (failure_) return failure_();
    assembly = store_->Find(assemblyString);
    if (!assembly) {
      // The message quotes the name as it was asked for, version and all, not the simple name used
      // for the lookup.
      return FailManaged(COR_E_FILENOTFOUND,
                         "File or assembly name " + assemblyString + ", or one of its dependencies, was not found.");
    }
    return S_OK;
  }
  HRESULT AppendPrivatePath(const std::string& path) override {
    std::lock_guard guard(lock_);
    privatePaths_.push_back(path);
    return S_OK;
  }

  const std::string& Name() const { return name_; }
  // Returns a copy made under the lock, so a test can read it while other threads go on loading.
  std::vector<std::string> Loads() {
    std::lock_guard guard(lock_);
    return loads_;
  }
  std::vector<std::string> PrivatePaths() {
    std::lock_guard guard(lock_);
    return privatePaths_;
  }
  // Only later loads are affected: AppendPrivatePath still succeeds, and the recorded lists stay
  // readable.
  void MarkUnloaded() {
    std::lock_guard guard(lock_);
    unloaded_ = true;
  }
  // Every load answers what this gives.
  void FailLoads(std::function<HRESULT()> failure) {
    // An empty function brings normal loading back.
    std::lock_guard guard(lock_);
    failure_ = std::move(failure);
  }

 private:
  std::mutex lock_;
  std::string name_;
  std::shared_ptr<FakeAssemblyStore> store_;
  std::vector<std::string> loads_;
  std::vector<std::string> privatePaths_;
  std::function<HRESULT()> failure_;
  bool unloaded_ = false;
};

class FakeSetup : public IAppDomainSetup {
 public:
  HRESULT get_ApplicationBase(std::string& value) override {
    value = ApplicationBase;
    return S_OK;
  }
  HRESULT put_ApplicationBase(const std::string& value) override {
    ApplicationBase = value;
    return S_OK;
  }
  std::string ApplicationBase;
};

class FakeRuntimeHost : public ICorRuntimeHost {
 public:
  explicit FakeRuntimeHost(std::shared_ptr<FakeAssemblyStore> store)
      : store_(std::move(store)), defaultDomain_(std::make_shared<FakeDomain>("DefaultDomain", store_)) {}

  // Counted even when StartStatus is a failure, so Starts tells attempts and not successes.
  HRESULT Start() override {
    ++Starts;
    return StartStatus;
  }
  HRESULT Stop() override {
    ++Stops;
    return S_OK;
  }
  HRESULT GetDefaultDomain(std::shared_ptr<IInterface>& domain) override {
    domain = defaultDomain_;
    return S_OK;
  }
  HRESULT CreateDomainSetup(std::shared_ptr<IInterface>& setup) override {
    // Negative HRESULT values are failures. The caller's pointer is then left untouched.
    if (SetupStatus < 0) return SetupStatus;
    // Reports success but hands out an object of the wrong kind, for callers that must check the
    // interface they get.
    if (SetupIsNoSetup) {
      setup = std::make_shared<FakeException>("not a setup");
    } else {
      setup = std::make_shared<FakeSetup>();
    }
    return S_OK;
  }
  HRESULT CreateEvidence(std::shared_ptr<IInterface>& evidence) override {
    evidence.reset();
    return S_OK;
  }
  HRESULT CreateDomainEx(const std::string& friendlyName, const std::shared_ptr<IInterface>& setup,
                         const std::shared_ptr<IInterface>&, std::shared_ptr<IInterface>& domain) override {
    std::lock_guard guard(lock_);
    // Refused before anything is recorded, so Domains lists only domains that were really made.
    if (RefuseDomains) return E_FAIL;
    auto made = std::make_shared<FakeDomain>(friendlyName, store_);
    // The base folder is read once, when the domain is made, and later changes to the setup do not
    // show. A setup without the interface leaves it empty.
    auto typed = Supports<IAppDomainSetup>(setup);
    std::string base;
    if (typed) typed->get_ApplicationBase(base);
    domains_.push_back({made, base});
    domain = made;
    return S_OK;
  }
  HRESULT UnloadDomain(const std::shared_ptr<IInterface>& domain) override {
    std::lock_guard guard(lock_);
    // Only the fake's own domains can be marked, but the call is counted either way. The domain
    // stays in the list, so a test can inspect it after unloading.
    if (auto fake = Supports<FakeDomain>(domain)) fake->MarkUnloaded();
    ++Unloads;
    return S_OK;
  }

  struct MadeDomain {
    std::shared_ptr<FakeDomain> Domain;
    std::string ApplicationBase;
  };
  std::vector<MadeDomain> Domains() {
    std::lock_guard guard(lock_);
    return domains_;
  }
  // The default domain exists from the start and does not appear in Domains.
  const std::shared_ptr<FakeDomain>& DefaultDomain() const { return defaultDomain_; }

  // The plain fields are to be set before the host is used. RefuseDomains and the counters are
  // atomic and can be used while other threads call the host.
  HRESULT StartStatus = S_OK;
  HRESULT SetupStatus = S_OK;
  bool SetupIsNoSetup = false;
  std::atomic<bool> RefuseDomains{false};
  std::atomic<int> Starts{0}, Stops{0}, Unloads{0};

 private:
  std::mutex lock_;
  // Must stay declared before defaultDomain_: members are initialised in declaration order, and
  // that one is built from store_.
  std::shared_ptr<FakeAssemblyStore> store_;
  std::shared_ptr<FakeDomain> defaultDomain_;
  std::vector<MadeDomain> domains_;
};

class FakeBinding : public IClrRuntimeBinding {
 public:
  explicit FakeBinding(std::shared_ptr<FakeRuntimeHost> host) : host_(std::move(host)) {}

  bool Load() override {
    ++LoadCalls;
    return Loadable;
  }
  HRESULT BindToRuntime(const std::string& version, std::string_view flavour, uint32_t startupFlags,
                        std::string_view classId, std::string_view interfaceId,
                        std::shared_ptr<IInterface>& host) override {
    // Recorded before the refusal below, so a failed bind is visible too. The two identifiers are
    // kept for the last call only.
    Binds.push_back({version, std::string(flavour), startupFlags});
    ClassId = std::string(classId);
    InterfaceId = std::string(interfaceId);
    if (HandOutNothing) {
      host.reset();
      return E_FAIL;
    }
    host = host_;
    return S_OK;
  }

  struct Bind {
    std::string Version;
    std::string Flavour;
    uint32_t Flags;
    // Lets a test compare the whole list of binds in one expectation.
    bool operator==(const Bind&) const = default;
  };
  bool Loadable = true;
  bool HandOutNothing = false;
  int LoadCalls = 0;
  std::vector<Bind> Binds;
  std::string ClassId, InterfaceId;

 private:
  std::shared_ptr<FakeRuntimeHost> host_;
};

// One runtime for a test: its assemblies, host and binding, the binding put in place while the
// object lives.
class FakeClrRuntime {
 public:
  // Each member is built from the one before it, and the last step installs the binding and keeps
  // the previous one, so the declaration order matters.
  FakeClrRuntime()
      : Store(std::make_shared<FakeAssemblyStore>()),
        Host(std::make_shared<FakeRuntimeHost>(Store)),
        Binding(std::make_shared<FakeBinding>(Host)),
        saved_(SetClrRuntimeBinding(Binding)) {}
  // Puts back whatever was installed before, so nested objects must end in reverse order of
  // creation.
  ~FakeClrRuntime() { SetClrRuntimeBinding(saved_); }
  // A copy would restore the saved binding a second time, possibly while the first object is still
  // in use.
  FakeClrRuntime(const FakeClrRuntime&) = delete;
  FakeClrRuntime& operator=(const FakeClrRuntime&) = delete;

  std::shared_ptr<FakeAssemblyStore> Store;
  std::shared_ptr<FakeRuntimeHost> Host;
  std::shared_ptr<FakeBinding> Binding;

 private:
  std::shared_ptr<IClrRuntimeBinding> saved_;
};

}  // namespace quillon::testing
