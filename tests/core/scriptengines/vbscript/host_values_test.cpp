#include "core/scriptengines/vbscript/host_values.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/scriptengines/vbscript/interpreter.h"

namespace quillon::vbscript {
namespace {

struct KindCase {
  const char* name;
  Value value;
  TVarType kind;
};

class VbsHostKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(VbsHostKinds, EachSubtypeCrossesAsItsOwnKindAndComesBack) {
  const KindCase& c = GetParam();
  const TVariant host = ToHostValue(c.value);
  EXPECT_EQ(host.VarType(), c.kind);
  const Value back = FromHostValue(host);
  EXPECT_EQ(back.Type(), c.value.Type());
  const bool real = c.value.Type() == VT::Single || c.value.Type() == VT::Double || c.value.Type() == VT::Date;
  if (real)
    EXPECT_EQ(back.Real(), c.value.Real());
  else
    EXPECT_EQ(back.Int(), c.value.Int());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VbsHostKinds,
    ::testing::Values(KindCase{"Integer", Value::Integer(-7), varSmallint},
                      KindCase{"Long", Value::Long(100000), varInteger},
                      KindCase{"Byte", Value::Byte(200), varByte},
                      KindCase{"Single", Value::Single(1.5f), varSingle},
                      KindCase{"Double", Value::Double(0.1), varDouble},
                      KindCase{"Currency", Value::Currency(123456789), varCurrency},
                      KindCase{"Boolean", Value::Boolean(true), varBoolean},
                      KindCase{"Date", Value::Date(45000.25), varDate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VbsHostValues, AHostReferenceGivesItsCellsValue) {
  auto cell = std::make_shared<TVariant>(TVariant::FromSmallint(12));
  const Value v = FromHostValue(TVariant::ByRef(cell));
  EXPECT_EQ(v.Type(), VT::Integer);
  EXPECT_EQ(v.Int(), 12);
}

TEST(VbsHostValues, AssignmentsToByRefParametersReachTheHostsHolders) {
  Interpreter interpreter;
  interpreter.AddCode(
      "Function Bump(n, ByVal m)\n"
      "  n = n + 1 : m = 99 : Bump = n * 10\n"
      "End Function\n");
  auto byRef = std::make_shared<TVariant>(TVariant(1));
  auto byVal = std::make_shared<TVariant>(TVariant(int64_t{7}));
  const TVariant result =
      CallGlobalWithHostArgs(interpreter, "bump", {TVariant::ByRef(byRef), TVariant::ByRef(byVal)});
  EXPECT_EQ(result.ToInteger(), 20);
  EXPECT_EQ(byRef->ToInteger(), 2);
  // A ByVal parameter leaves the holder alone, kind included.
  EXPECT_EQ(byVal->VarType(), varInt64);
  EXPECT_EQ(byVal->ToInteger(), 7);
}

TEST(VbsHostValues, AFailingProcedureStillHandsBackWhatItAssigned) {
  Interpreter interpreter;
  interpreter.AddCode("Sub Fail(n)\n  n = \"set\"\n  Err.Raise 13\nEnd Sub\n");
  auto cell = std::make_shared<TVariant>();
  EXPECT_THROW(CallGlobalWithHostArgs(interpreter, "Fail", {TVariant::ByRef(cell)}), ScriptError);
  EXPECT_EQ(cell->ToString(), "set");
}

TEST(VbsHostValues, PlainArgumentsAreValuesOnly) {
  Interpreter interpreter;
  interpreter.AddCode("Sub Touch(n)\n  n = 5\nEnd Sub\n");
  const std::vector<TVariant> args{TVariant(1)};
  CallGlobalWithHostArgs(interpreter, "Touch", args);
  EXPECT_EQ(args[0].ToInteger(), 1);
  EXPECT_THROW(CallGlobalWithHostArgs(interpreter, "Missing", {}), ScriptError);
}

}  // namespace
}  // namespace quillon::vbscript
