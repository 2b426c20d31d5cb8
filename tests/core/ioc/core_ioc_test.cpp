/*
 * Checks the service container: registering a class or delegate for an interface, resolving it as
 * a singleton or transient, and releasing it. Registrations are static state shared by the whole
 * process, so the fixture empties the container before and after each test, and loops that
 * register again empty it themselves. Small services count their constructions and live instances,
 * which shows when the container creates, keeps or drops an object. Errors are compared by class
 * name and exact message.
 */
#include "core/ioc/core_ioc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/ioc/ioc_exceptions.h"

namespace quillon {
namespace {

// The IID identifies the interface in the container, while the error messages tested below use the
// class name.
class IGreeter : public IInterface {
 public:
  static constexpr std::string_view IID = "{3918D817-2106-4143-98F7-73356BF43291}";
  virtual std::string Greet() const = 0;
};

class ICounter : public IInterface {
 public:
  static constexpr std::string_view IID = "{20F5B8E0-1A70-4F94-B4C8-27110EF803C2}";
  virtual int Count() const = 0;
};

class IComposite : public IInterface {
 public:
  static constexpr std::string_view IID = "{BCF005ED-F20A-4270-80B7-F3862C0831EB}";
  virtual std::shared_ptr<IGreeter> Greeter() const = 0;
  virtual std::shared_ptr<ICounter> Counter() const = 0;
};

// Stays unregistered throughout, so that a release can be tried on an interface the container has
// no record of.
class INeverRegistered : public IInterface {
 public:
  static constexpr std::string_view IID = "{B67890A4-2451-41DC-A676-696DF2A395E1}";
};

std::atomic<int> gGreetersMade{0};
// Goes down in the destructor, so it must come back to zero by itself. SetUp resets only the other
// counter: resetting this one while an instance lived would later drive it below zero.
std::atomic<int> gGreetersAlive{0};

class TGreeter : public IGreeter {
 public:
  TGreeter() { ++gGreetersMade; ++gGreetersAlive; }
  ~TGreeter() override { --gGreetersAlive; }
  std::string Greet() const override { return "hello"; }
};

class TNamedGreeter : public IGreeter {
 public:
  std::string Greet() const override { return "named"; }
};

class TCounter : public ICounter {
 public:
  int Count() const override { return 7; }
};

// Implements both interfaces, so it holds two IInterface bases.
class TGreetingCounter : public IGreeter, public ICounter {
 public:
  std::string Greet() const override { return "both"; }
  int Count() const override { return 2; }
};

// Registered for IGreeter, but is no IGreeter.
class TImpostor : public ICounter {
 public:
  // Counts constructions, to tell a stored instance from one made again on each resolve.
  TImpostor() { ++made; }
  int Count() const override { return 0; }
  static inline std::atomic<int> made{0};
};

// Its constructor resolves other services, which re-enters the container's lock.
class TComposite : public IComposite {
 public:
  // Both services must be registered by the time this runs, or the resolve raises out of the
  // constructor.
  TComposite() : greeter_(TCoreIoC::Resolve<IGreeter>()), counter_(TCoreIoC::Resolve<ICounter>()) {}
  std::shared_ptr<IGreeter> Greeter() const override { return greeter_; }
  std::shared_ptr<ICounter> Counter() const override { return counter_; }

 private:
  std::shared_ptr<IGreeter> greeter_;
  std::shared_ptr<ICounter> counter_;
};

class TFailingGreeter : public IGreeter {
 public:
  TFailingGreeter() {
    // fetch_sub returns the value before the subtraction. With failuresLeft at 1, the first
    // construction sees 1 and throws; the second sees 0 and succeeds.
    if (failuresLeft.fetch_sub(1) > 0) throw std::runtime_error("constructor failed");
  }
  std::string Greet() const override { return "late"; }
  static inline std::atomic<int> failuresLeft{0};
};

// Runs `action` and checks that it raises the container's exception `className` with `message`.
void ExpectIoCError(const std::function<void()>& action, std::string_view className, std::string_view message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << className << ": " << message;
  } catch (const EIoCException& e) {
    // The catch also accepts derived classes, so the name is compared to tell
    // EIoCResolutionException from its base. An exception of another family is not caught here and
    // fails the test.
    EXPECT_EQ(e.ClassName(), className);
    EXPECT_EQ(e.Message(), message);
  }
}

constexpr std::string_view kNotRegistered = "No implementation registered for type IGreeter";

class CoreIoCTest : public ::testing::Test {
 protected:
  // Registering a key twice is an error, so leftovers from an earlier test would break the next
  // one.
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    gGreetersMade = 0;
    TImpostor::made = 0;
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }
};

// Two names registered in turn for the same interface, and whether the second must be refused.
struct RegistrationCase {
  const char* first;
  const char* second;
  bool duplicate;
};

TEST_F(CoreIoCTest, SecondRegistrationOfAKeyIsRefused) {
  const RegistrationCase cases[] = {
      {"", "", true},             {"", "Alpha", false},        {"Alpha", "", false},
      {"Alpha", "alpha", true},   {"Alpha", "ALPHA", true},    {"Alpha", "Beta", false},
  };
  for (const RegistrationCase& c : cases) {
    SCOPED_TRACE(std::string("first '") + c.first + "', second '" + c.second + "'");
    TCoreIoC::ReleaseSingletons();
    TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(false, c.first);
    // Uses another class and the opposite lifetime on purpose: neither makes the key a different
    // one.
    auto again = [&] { TCoreIoCRegister::RegisterType<IGreeter, TNamedGreeter>(true, c.second); };
    if (c.duplicate) {
      // The message quotes the name as the second caller wrote it, so "ALPHA" is not shown as
      // "Alpha" or "alpha".
      ExpectIoCError(again, "EIoCException",
                     std::string("An implementation for type IGreeter with name ") + c.second +
                         " is already registered with IoC");
    } else {
      EXPECT_NO_THROW(again());
    }
  }
}

TEST_F(CoreIoCTest, DuplicateWithoutNameLeavesTwoBlanks) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  ExpectIoCError([] { TCoreIoCRegister::RegisterType<IGreeter, TNamedGreeter>(false); }, "EIoCException",
                 "An implementation for type IGreeter with name  is already registered with IoC");
  // The first registration is untouched.
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>()->Greet(), "hello");
  // Two resolves giving one object show that the first registration's singleton setting survived
  // too, since the refused one asked for a transient.
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>(), TCoreIoC::Resolve<IGreeter>());
}

TEST_F(CoreIoCTest, NamedAndUnnamedRegistrationsAreSeparate) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(false);
  TCoreIoCRegister::RegisterType<IGreeter, TNamedGreeter>(false, "Alpha");
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>()->Greet(), "hello");
  // Names match without regard to case, but only as a whole: "Alpha_" below finds nothing.
  for (const char* name : {"Alpha", "alpha", "ALPHA", "aLpHa"}) {
    EXPECT_EQ(TCoreIoC::Resolve<IGreeter>(name)->Greet(), "named") << name;
  }
  // The registration name never appears in the text.
  ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>("Beta"); }, "EIoCResolutionException", kNotRegistered);
  ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>("Alpha_"); }, "EIoCResolutionException", kNotRegistered);
}

TEST_F(CoreIoCTest, NothingRegistered) {
  ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, "EIoCResolutionException", kNotRegistered);
  // Releasing an unknown key raises the same error as resolving it, unlike releasing a registered
  // transient, which is accepted.
  ExpectIoCError([] { TCoreIoC::ReleaseSingleton<INeverRegistered>(); }, "EIoCResolutionException",
                 "No implementation registered for type INeverRegistered");
  // Only a named registration exists: the unnamed key is still missing.
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true, "Alpha");
  ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, "EIoCResolutionException", kNotRegistered);
  ExpectIoCError([] { TCoreIoC::ReleaseSingleton<IGreeter>(); }, "EIoCResolutionException", kNotRegistered);
}

TEST_F(CoreIoCTest, TransientYieldsANewInstanceEachTime) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(false);
  auto first = TCoreIoC::Resolve<IGreeter>();
  auto second = TCoreIoC::Resolve<IGreeter>();
  // Both pointers are still held, so the addresses must differ. Had the first object been freed,
  // the second could have reused its memory.
  EXPECT_NE(first, second);
  EXPECT_EQ(gGreetersMade, 2);
  // The container keeps no reference to a transient instance.
  first.reset();
  second.reset();
  // Zero after both users let go proves that the container held no reference of its own.
  EXPECT_EQ(gGreetersAlive, 0);
  // Releasing a transient registration changes nothing.
  EXPECT_NO_THROW(TCoreIoC::ReleaseSingleton<IGreeter>());
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>()->Greet(), "hello");
}

TEST_F(CoreIoCTest, SingletonIsSharedUntilReleased) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  // Registration only records how to make the object.
  EXPECT_EQ(gGreetersMade, 0) << "made on first use, not at registration";
  auto first = TCoreIoC::Resolve<IGreeter>();
  EXPECT_EQ(first, TCoreIoC::Resolve<IGreeter>());
  EXPECT_EQ(gGreetersMade, 1);

  // Drops the instance but keeps the registration, so the next resolve makes a second object
  // instead of raising.
  TCoreIoC::ReleaseSingleton<IGreeter>();
  auto second = TCoreIoC::Resolve<IGreeter>();
  // first is still held, which keeps its address from being reused and makes the comparison
  // meaningful.
  EXPECT_NE(first, second);
  EXPECT_EQ(second, TCoreIoC::Resolve<IGreeter>());
  EXPECT_EQ(gGreetersMade, 2);

  // A released instance lives on with its users and dies with the last of them.
  std::weak_ptr<IGreeter> released = first;
  EXPECT_EQ(first->Greet(), "hello");
  first.reset();
  EXPECT_TRUE(released.expired());

  // Releasing twice, or before the first resolve, is harmless.
  TCoreIoC::ReleaseSingleton<IGreeter>();
  // The first release dropped the container's reference to second, so this one finds no instance.
  TCoreIoC::ReleaseSingleton<IGreeter>();
  second.reset();
  EXPECT_EQ(gGreetersAlive, 0);
}

TEST_F(CoreIoCTest, ReleaseSingletonsEmptiesTheContainer) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  TCoreIoCRegister::RegisterType<ICounter, TCounter>(false);
  auto kept = TCoreIoC::Resolve<IGreeter>();  // remembers the record for this type
  TCoreIoC::Resolve<IGreeter>();
  std::weak_ptr<IGreeter> dropped;
  {
    // The same singleton as kept, so the weak pointer can expire only once both the container and
    // kept have let go.
    auto temporary = TCoreIoC::Resolve<IGreeter>();
    dropped = temporary;
  }

  TCoreIoC::ReleaseSingletons();
  ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, "EIoCResolutionException", kNotRegistered);
  // Despite its name, ReleaseSingletons removes transient registrations as well.
  ExpectIoCError([] { TCoreIoC::Resolve<ICounter>(); }, "EIoCResolutionException",
                 "No implementation registered for type ICounter");
  ExpectIoCError([] { TCoreIoC::ReleaseSingleton<IGreeter>(); }, "EIoCResolutionException", kNotRegistered);
  EXPECT_EQ(kept->Greet(), "hello") << "a user's reference outlives the container";

  // Registering again starts afresh: new bindings, a new singleton.
  TCoreIoCRegister::RegisterType<IGreeter, TNamedGreeter>(true);
  // The new class must answer. A record remembered from before the release would still lead to
  // TGreeter and "hello".
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>()->Greet(), "named");
  EXPECT_NE(TCoreIoC::Resolve<IGreeter>(), kept);
  kept.reset();
  EXPECT_EQ(gGreetersAlive, 0);
  EXPECT_TRUE(dropped.expired());
}

TEST_F(CoreIoCTest, ReleasingTheContainerDropsItsSingletons) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  // The result is discarded at once, so the one live instance counted next is held by the
  // container alone.
  TCoreIoC::Resolve<IGreeter>();
  EXPECT_EQ(gGreetersAlive, 1);
  TCoreIoC::ReleaseSingletons();
  EXPECT_EQ(gGreetersAlive, 0);
}

// The mismatch is found on resolving, not on registering: RegisterType accepts the class, and the
// error comes once the object has been made and queried for the interface.
TEST_F(CoreIoCTest, ImplementationThatIsNotTheInterface) {
  constexpr std::string_view kText = "The Implementation registered for type IGreeter does not actually implement IGreeter";
  for (bool singleton : {false, true}) {
    SCOPED_TRACE(singleton ? "singleton" : "transient");
    TCoreIoC::ReleaseSingletons();
    // Reset in each round so that the count covers only this lifetime: two resolves make two
    // transients but one singleton.
    TImpostor::made = 0;
    TCoreIoCRegister::RegisterType<IGreeter, TImpostor>(singleton);
    ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, "EIoCResolutionException", kText);
    ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, "EIoCResolutionException", kText);
    // A singleton's instance stays stored: it is not made again.
    EXPECT_EQ(TImpostor::made, singleton ? 1 : 2);
  }
}

// The same class is registered under two interfaces with separate lifetimes; the two registrations
// share no instance.
TEST_F(CoreIoCTest, ClassWithSeveralInterfaces) {
  TCoreIoCRegister::RegisterType<IGreeter, TGreetingCounter>(true);
  TCoreIoCRegister::RegisterType<ICounter, TGreetingCounter>(false);
  auto greeter = TCoreIoC::Resolve<IGreeter>();
  EXPECT_EQ(greeter->Greet(), "both");
  // Asks the object itself for its other interface. The container and its ICounter registration
  // play no part.
  auto counter = Supports<ICounter>(greeter);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Count(), 2);
  EXPECT_NE(Supports<ICounter>(TCoreIoC::Resolve<ICounter>()), counter) << "transient: another object";
}

TEST_F(CoreIoCTest, ActivatorDelegate) {
  int calls = 0;
  // The delegate refers to a local variable and stays registered until TearDown, so it must not be
  // run after this body returns.
  TCoreIoCRegister::RegisterType<IGreeter>(true, [&calls]() -> std::shared_ptr<IInterface> {
    ++calls;
    return std::make_shared<TNamedGreeter>();
  });
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>()->Greet(), "named");
  EXPECT_EQ(TCoreIoC::Resolve<IGreeter>(), TCoreIoC::Resolve<IGreeter>());
  // Three resolves, one call: a delegate's result is kept like any other singleton.
  EXPECT_EQ(calls, 1);

  TCoreIoCRegister::RegisterType<ICounter>(false, [&calls]() -> std::shared_ptr<IInterface> {
    ++calls;
    return std::make_shared<TCounter>();
  }, "Delegated");
  EXPECT_NE(TCoreIoC::Resolve<ICounter>("delegated"), TCoreIoC::Resolve<ICounter>("delegated"));
  // One call from the singleton plus two from the transient resolves. The name given as
  // "Delegated" is found in lower case.
  EXPECT_EQ(calls, 3);
}

// A delegate that returns an empty pointer gets its own message, while an empty delegate is
// reported as an implementation that does not fit the interface.
TEST_F(CoreIoCTest, ActivatorDelegateFailures) {
  struct Case {
    const char* what;
    TActivatorDelegate delegate;
    std::string_view className;
    std::string_view message;
  };
  const Case cases[] = {
      {"makes nothing", [] { return std::shared_ptr<IInterface>(); }, "EIoCResolutionException",
       "The Activator Delegate registered for type IGreeter did not instantiate an instance"},
      {"makes something else", [] { return std::shared_ptr<IInterface>(std::make_shared<TCounter>()); },
       "EIoCResolutionException",
       "The Implementation registered for type IGreeter does not actually implement IGreeter"},
      {"no delegate at all", nullptr, "EIoCResolutionException",
       "The Implementation registered for type IGreeter does not actually implement IGreeter"},
  };
  for (const Case& c : cases) {
    for (bool singleton : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (singleton ? ", singleton" : ", transient"));
      TCoreIoC::ReleaseSingletons();
      TCoreIoCRegister::RegisterType<IGreeter>(singleton, c.delegate);
      ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, c.className, c.message);
      // Repeated to show that a failed resolve leaves nothing behind that would change the next
      // answer, for singletons too.
      ExpectIoCError([] { TCoreIoC::Resolve<IGreeter>(); }, c.className, c.message);
    }
  }
}

TEST_F(CoreIoCTest, ConstructorResolvingOtherServices) {
  // Registered before the services it needs. That works because its constructor runs only on the
  // first resolve, when all three are known.
  TCoreIoCRegister::RegisterType<IComposite, TComposite>(true);
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  TCoreIoCRegister::RegisterType<ICounter, TCounter>(false);
  auto composite = TCoreIoC::Resolve<IComposite>();
  // The composite was given the shared greeter, not one of its own.
  EXPECT_EQ(composite->Greeter(), TCoreIoC::Resolve<IGreeter>());
  EXPECT_EQ(composite->Counter()->Count(), 7);
  EXPECT_EQ(composite, TCoreIoC::Resolve<IComposite>());

  // The same from a transient service, on another thread while this one holds nothing.
  TCoreIoC::ReleaseSingletons();
  TCoreIoCRegister::RegisterType<IComposite, TComposite>(false);
  TCoreIoCRegister::RegisterType<IGreeter, TGreeter>(true);
  TCoreIoCRegister::RegisterType<ICounter, TCounter>(false);
  std::shared_ptr<IComposite> fromThread;
  // join both ends the thread and makes its write to fromThread visible before the next line reads
  // it.
  std::thread([&] { fromThread = TCoreIoC::Resolve<IComposite>(); }).join();
  // Two different transient composites, one made on each thread, hold the same singleton greeter.
  EXPECT_EQ(fromThread->Greeter(), TCoreIoC::Resolve<IComposite>()->Greeter());
}

TEST_F(CoreIoCTest, ConstructorExceptionPassesThrough) {
  for (bool singleton : {false, true}) {
    SCOPED_TRACE(singleton ? "singleton" : "transient");
    TCoreIoC::ReleaseSingletons();
    TCoreIoCRegister::RegisterType<IGreeter, TFailingGreeter>(singleton);
    TCoreIoCRegister::RegisterType<ICounter, TCounter>(false);
    TFailingGreeter::failuresLeft = 1;
    // The constructor's own exception must arrive unchanged, not wrapped in one of the container's
    // classes.
    try {
      TCoreIoC::Resolve<IGreeter>();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "constructor failed");
    }
    // The lock was released: another thread can make an instance.
    std::shared_ptr<ICounter> counter;
    // It has to be another thread: this one could enter a re-entrant lock again even if it were
    // still held. A lock left behind would make the join hang.
    std::thread([&] { counter = TCoreIoC::Resolve<ICounter>(); }).join();
    EXPECT_EQ(counter->Count(), 7);
    // Nothing half-made was kept: the next resolve constructs again and succeeds.
    auto greeter = TCoreIoC::Resolve<IGreeter>();
    EXPECT_EQ(greeter->Greet(), "late");
    if (singleton) {
      // After the failed attempt, the instance that succeeded is stored as the singleton.
      EXPECT_EQ(greeter, TCoreIoC::Resolve<IGreeter>());
    }
  }
}

}  // namespace
}  // namespace quillon
