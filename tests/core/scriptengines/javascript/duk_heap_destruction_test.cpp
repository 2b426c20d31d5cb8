// Destroying a heap runs every finalizer a script is owed, however little collecting it does.
#include <gtest/gtest.h>

#include <string>

#include <duktape.h>

namespace quillon::javascript {
namespace {

// A global, because the C function registered with the heap has no other link to the test. It
// outlives a case, so the test sets it to zero first.
int finalizerCalls = 0;

// Returning 0 tells Duktape that there is no result on the stack, so the script gets undefined.
duk_ret_t CountCall(duk_context*) {
  ++finalizerCalls;
  return 0;
}

struct DestructionCase {
  const char* name;
  const char* script;
  int callsBeforeDestruction;
  // Counts from the start of the script, so it includes callsBeforeDestruction: a rescued object
  // has 1 before and 2 in all.
  int callsInAll;
};

class DukHeapDestruction : public ::testing::TestWithParam<DestructionCase> {};

TEST_P(DukHeapDestruction, RunsEachFinalizerItIsOwed) {
  finalizerCalls = 0;
  duk_context* ctx = duk_create_heap_default();
  ASSERT_NE(ctx, nullptr);
  duk_push_c_function(ctx, CountCall, 1);
  duk_put_global_string(ctx, "count");
  // The protected call leaves one value on the stack whether it succeeds or fails: the error for
  // the message here, or the result that the next line pops.
  ASSERT_EQ(duk_peval_string(ctx, GetParam().script), 0) << duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  EXPECT_EQ(finalizerCalls, GetParam().callsBeforeDestruction);
  duk_destroy_heap(ctx);
  EXPECT_EQ(finalizerCalls, GetParam().callsInAll);
}

// Duktape frees by reference count, so o = null runs a finalizer at once. An object that refers to
// itself keeps its count above zero and waits for Duktape.gc() or the destruction. Assigning saved
// inside a finalizer makes a global that holds the object again, so it is owed another call: 1
// becomes 2, and with a second cycle that stays dead 2 becomes 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DukHeapDestruction,
    ::testing::Values(
        DestructionCase{"StillReachable", "var keep = {}; Duktape.fin(keep, count);", 0, 1},
        DestructionCase{"FreedDuringTheRun", "var o = {}; Duktape.fin(o, count); o = null;", 1, 1},
        DestructionCase{"RescuedWhenFreed",
                        "var o = {}; Duktape.fin(o, function (x) { count(); saved = x; }); o = null;", 1, 2},
        DestructionCase{"CycleLeftForDestruction", "var a = {}; a.self = a; Duktape.fin(a, count); a = null;", 0, 1},
        DestructionCase{"CycleCollectedDuringTheRun",
                        "var a = {}; a.self = a; Duktape.fin(a, count); a = null; Duktape.gc();", 1, 1},
        // The collector finalized it and it kept itself: only a collection at destruction
        // shows that it was rescued and is owed its finalizer once more.
        DestructionCase{"CycleRescuedByItsFinalizer",
                        "var a = {}; a.self = a; Duktape.fin(a, function (x) { count(); saved = x; }); a = null;"
                        "Duktape.gc();",
                        1, 2},
        DestructionCase{"OneCycleCollectedOneRescued",
                        "var a = {}; a.self = a; Duktape.fin(a, count); var b = {}; b.self = b;"
                        "Duktape.fin(b, function (x) { count(); saved = x; }); a = null; b = null; Duktape.gc();",
                        2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::javascript
