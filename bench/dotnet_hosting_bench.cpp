// The .NET hosting paths that run often: a cached class description, an assembly that is
// already loaded, and a refresh of ten installed frameworks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/dotnet_framework_service.h"
#include "core/scripting/class_info_cache.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/clr/clr_runtime_binding.h"

namespace quillon {

// Offers the class description a mix of things to describe: a method with a value parameter, a
// reference parameter and a result, and two properties of different types.
class TBenchDescribed : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TBenchDescribed, TObject)
 public:
  bool Check(std::string text, int32_t& count) {
    count = int32_t(text.size());
    return true;
  }
  int32_t Count = 0;
  std::string Title;
};
QUILLON_IMPLEMENT_CLASS(TBenchDescribed) {
  // The names are given in the order of the C++ parameters, so "Text" belongs to text and "Count"
  // to the reference through which the length is returned. The property "Count" is a separate
  // member.
  c.Method("Check", &TBenchDescribed::Check).Params({"Text", "Count"});
  c.Property("Count", &TBenchDescribed::Count);
  c.Property("Title", &TBenchDescribed::Title);
}

namespace {

// A runtime whose one domain holds one assembly.
class BenchAssembly : public _Assembly {
 public:
  HRESULT get_FullName(std::string& value) override {
    value = "Bench";
    return S_OK;
  }
  // Answers S_OK with an empty variant whatever type is asked for, so success here does not mean
  // that an object exists. GetType_2 likewise succeeds with a null type.
  HRESULT CreateInstance(const std::string&, TVariant& instance) override {
    instance = TVariant();
    return S_OK;
  }
  HRESULT CreateInstance_2(const std::string&, bool, TVariant& instance) override {
    instance = TVariant();
    return S_OK;
  }
  HRESULT GetType_2(const std::string&, std::shared_ptr<_Type>& type) override {
    type.reset();
    return S_OK;
  }
};

// Accepts any assembly name and makes a new BenchAssembly on each Load_2 call, so a load that does
// reach the domain cannot fail.
class BenchDomain : public _AppDomain {
 public:
  HRESULT Load_2(const std::string&, std::shared_ptr<_Assembly>& assembly) override {
    assembly = std::make_shared<BenchAssembly>();
    return S_OK;
  }
  HRESULT AppendPrivatePath(const std::string&) override { return S_OK; }
};

// Claims to be started already, so there is nothing to start, and Start itself returns false. The
// default domain and any domain requested through CreateDomain are the same object, while the
// runtime host, domain set-up and evidence are null.
class BenchHost : public IQLCLRHost {
 public:
  bool GetIsStarted() override { return true; }
  bool GetCanStart() override { return true; }
  bool Start(const std::string&, TCLRRuntimeType, uint32_t) override { return false; }
  void Stop() override {}
  std::shared_ptr<ICorRuntimeHost> GetRuntimeHost() override { return nullptr; }
  std::shared_ptr<_AppDomain> GetDefaultDomain() override { return domain_; }
  std::shared_ptr<IAppDomainSetup> CreateDomainSetup() override { return nullptr; }
  std::shared_ptr<_Evidence> CreateEvidence() override { return nullptr; }
  void CreateDomain(const std::string&, const std::shared_ptr<IAppDomainSetup>&, std::shared_ptr<_AppDomain>& domain,
                    const std::shared_ptr<_Evidence>&) override {
    domain = domain_;
  }
  HRESULT UnloadDomain(const std::shared_ptr<_AppDomain>&) override { return S_OK; }

 private:
  std::shared_ptr<_AppDomain> domain_ = std::make_shared<BenchDomain>();
};

// Fixed answers for one framework. All locations and tool paths are empty, so nothing on the
// machine's disk is pointed to.
class BenchFramework : public IKWDotNetFrameWork {
 public:
  std::string GetFrameWorkVersion() override { return "v4.0"; }
  std::string GetFrameWorkLocation() override { return {}; }
  std::string GetFrameWork64Location() override { return {}; }
  std::string GetSDKLocation() override { return {}; }
  std::string GetSDK64Location() override { return {}; }
  std::string GetCLRVersion() override { return "v4.0.30319"; }
  std::string GetCustomActionDirectory() override { return "v4.0"; }
  int32_t GetFrameWorkVersionBigInt() override { return 40; }
  std::string GetToolPath(std::string_view, TKWDotNetToolType, TKWDotNetArchitectureVer) override { return {}; }
};

// Hands out the same framework for any index or version, so a lookup here never comes back empty.
// Refresh has nothing to reread.
class BenchFrameWorks : public IDotNetFrameWorkInfoService {
 public:
  int32_t GetInstalledFrameWorkCount() override { return 1; }
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int32_t) override { return framework_; }
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(std::string_view) override { return framework_; }
  std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() override { return framework_; }
  void Refresh() override {}

 private:
  std::shared_ptr<IKWDotNetFrameWork> framework_ = std::make_shared<BenchFramework>();
};

void BM_CachedGetClassInfo(benchmark::State& state) {
  // Registered before the description is first requested, so the method is already known to the
  // registry when the class is described.
  TDispatchWrapperRegistry::RegisterMethod(TBenchDescribed::StaticClass(), "Check", "");
  auto cache = class_info::ClassInfoCache();
  const TClassInfo* cls = &TBenchDescribed::StaticClass();
  // This first call does the work of building the description; the loop then asks again with the
  // same class pointer and measures the cached answer.
  cache->GetClassInfo(cls);
  for (auto _ : state) benchmark::DoNotOptimize(cache->GetClassInfo(cls));
}
BENCHMARK(BM_CachedGetClassInfo);

void BM_LoadAssemblyAlreadyLoaded(benchmark::State& state) {
  TAssemblyCacheContext context;
  auto host = std::make_shared<BenchHost>();
  auto frameworks = std::make_shared<BenchFrameWorks>();
  // The lambdas hold the shared pointers by value, so the host and the frameworks live as long as
  // the context or any copy of it.
  context.Host = [host] { return host; };
  context.FrameWorks = [frameworks] { return frameworks; };
  context.UnloadOnBuildEnd = [] { return false; };
  context.AppPath = "/nonexistent/";
  context.UseCustomAppDomain = false;
  TKWAssemblyCache cache(context);
  std::shared_ptr<_Assembly> assembly;
  // Loads the assembly once so that the loop meets it as already loaded. The name in the loop must
  // stay the same, or a first load would be timed instead.
  cache.LoadAssembly("QLManagedScriptHost.dll", assembly);
  for (auto _ : state) {
    cache.LoadAssembly("QLManagedScriptHost.dll", assembly);
    benchmark::DoNotOptimize(assembly);
  }
}
BENCHMARK(BM_LoadAssemblyAlreadyLoaded);

void BM_RefreshTenFrameworks(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string config = "<?xml version=\"1.0\"?>\n<DotNetConfig>\n";
  // Makes a real directory and a matching entry for each framework, v0.0 to v9.0. The integer is
  // ten times the major number: i = 4 gives version "v4.0" with integer 40, the same pair
  // BenchFramework reports.
  for (int i = 0; i < 10; ++i) {
    const std::string directory = "v" + std::to_string(i) + ".0";
    std::filesystem::create_directories(folder / ("root/" + directory));
    config += "  <Framework version=\"" + directory + "\" integer=\"" + std::to_string(i * 10) + "\"><Directory>" +
              directory + "</Directory><CLRVersion>v4.0.30319</CLRVersion>"
              "<SDKInstallPath><Key>Software\\SDK</Key><Value>Dir</Value></SDKInstallPath></Framework>\n";
  }
  config += "</DotNetConfig>\n";
  // The temporary stream closes the file at the end of the statement, so the configuration is
  // complete before the service can read it.
  std::ofstream(folder / "DotNetConfig.xml") << config;
  TDotNetFrameWorkSources sources;
  const std::string root = folder / "root";
  // Takes the place of the machine's settings, so the result does not depend on what is installed.
  // Any value under the .NETFramework key returns the temporary root, and every other key,
  // including the "Software\SDK" named in the entries, has no value.
  sources.ReadMachineValue = [root](uint32_t, std::string_view key, std::string_view) -> std::optional<std::string> {
    if (key == "Software\\Microsoft\\.NETFramework") return root;
    return std::nullopt;
  };
  sources.ConfigFolder = folder.Path() + "/";
  TDotNetFrameWorkInfoService service(sources);
  for (auto _ : state) {
    service.Refresh();
    // Checked after each refresh, so it catches entries that go missing as well as entries that
    // pile up: a list that was not cleared would hold 20 after a second refresh.
    if (service.GetInstalledFrameWorkCount() != 10) state.SkipWithError("frameworks missing");
  }
}
BENCHMARK(BM_RefreshTenFrameworks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon
