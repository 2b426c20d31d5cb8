/*
 * Follows how a step that has read a secret marks the variables it stores afterwards. A
 * TStepSecretScope on the stack stands for the running step; reading the password variable leaves
 * a note in it, and later writes in that step set the mark on their target. The tests cover having
 * no scope, nesting, and threads, which have no part in a step unless they join it.
 */
#include "core/variables/step_secret_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/variables/namespace.h"
#include "test_expander.h"
#include "variable_fixture.h"

namespace quillon {
namespace {

using testing::ScopedTestExpander;
using testing_support::MakeNamespace;

class StepSecretScopeTest : public ::testing::Test {
 protected:
  // Pass is a password variable with a stored value, and Out is a plain string that starts empty
  // and unmarked.
  StepSecretScopeTest() {
    ns->AddVariable("Pass", "", TVariableType::btPassword, "", "canary42", false, false, false, "", "");
    ns->AddVariable("Out", "", TVariableType::btString, "", "", false, false, false, "", "");
  }

  bool OutMarked() {
    std::shared_ptr<IVariable> out;
    return ns->TryResolveVariable("Out", out) && out->GetHoldsSecret();
  }

  ScopedTestExpander expander;
  std::shared_ptr<TVariableNamespace> ns = MakeNamespace("Project", TVariableScope::vtProject);
};

TEST_F(StepSecretScopeTest, WithoutAScopeNothingIsNotedOrMarked) {
  // With no scope open there is nowhere to keep the note, so it is dropped and the following query
  // still answers false.
  TStepSecretScope::NoteSecretRead();
  EXPECT_FALSE(TStepSecretScope::SecretRead());
  ns->GetVariableValue("Pass");
  ns->SetVariableValue("Out", TVariant("plain"));
  EXPECT_FALSE(OutMarked());
}

TEST_F(StepSecretScopeTest, AReadOfAStoredSecretMarksWhatTheStepStoresAfter) {
  const TStepSecretScope step;
  // This write comes before the secret is read and must stay unmarked; the same write after the
  // read would be marked.
  ns->SetVariableValue("Out", TVariant("before"));
  EXPECT_FALSE(OutMarked());
  const std::string value = ns->GetVariableValue("Pass").ToString();
  ns->SetVariableValue("Out", TVariant("x" + value), false);
  EXPECT_TRUE(OutMarked());
  ns->AppendToVariable("Out", ";", TVariant("more"));
  EXPECT_TRUE(OutMarked());
}

TEST_F(StepSecretScopeTest, NestedStepsKeepTheirOwnNotes) {
  const TStepSecretScope outer;
  {
    const TStepSecretScope inner;
    TStepSecretScope::NoteSecretRead();
    EXPECT_TRUE(TStepSecretScope::SecretRead());
  }
  EXPECT_FALSE(TStepSecretScope::SecretRead());
  ns->SetVariableValue("Out", TVariant("plain"));
  EXPECT_FALSE(OutMarked());
  // Now the outer step has the note. An inner step starts without it, and the outer note is there
  // again once the inner scope ends.
  TStepSecretScope::NoteSecretRead();
  {
    const TStepSecretScope inner;
    EXPECT_FALSE(TStepSecretScope::SecretRead());
  }
  EXPECT_TRUE(TStepSecretScope::SecretRead());
}

TEST_F(StepSecretScopeTest, AnotherThreadHasItsOwnStep) {
  const TStepSecretScope step;
  TStepSecretScope::NoteSecretRead();
  // Starts as true so that the check fails if the thread does not see a clear state of its own.
  bool seen = true;
  std::thread([&] { seen = TStepSecretScope::SecretRead(); }).join();
  EXPECT_FALSE(seen);
}

// A reader thread that runs the step's scripts for it (a child's output, line by line).
TEST_F(StepSecretScopeTest, AThreadThatJoinsTheStepNotesAndMarksInIt) {
  const TStepSecretScope step;
  // The pointer has to be taken on the step's own thread, since Current on a new thread knows
  // nothing of this step. The scope must outlive the join, which holds here because the thread is
  // joined before the test ends.
  TStepSecretScope* const current = TStepSecretScope::Current();
  std::thread([&] {
    const TStepSecretScope::TJoin join(current);
    const std::string value = ns->GetVariableValue("Pass").ToString();
    ns->SetVariableValue("Out", TVariant("x" + value), false);
  }).join();
  EXPECT_TRUE(OutMarked());
  EXPECT_TRUE(TStepSecretScope::SecretRead());
  std::thread([] {
    // Joining with null is allowed and leaves the thread without a step.
    const TStepSecretScope::TJoin nothing(nullptr);
    EXPECT_EQ(TStepSecretScope::Current(), nullptr);
  }).join();
}

}  // namespace
}  // namespace quillon
