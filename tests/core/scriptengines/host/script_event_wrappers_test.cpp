/*
 * Drives the event wrappers, which turn a native event into a call of a script procedure, against
 * the recording engine. A wrapper is made by the name of its event type and passes its arguments
 * through the control to the recorder; a value written to a by-reference argument is then copied
 * back to the native parameter. Later tests hook wrappers into handler fields, first by hand and
 * then through the control's CreateEvent, which looks the event up by name.
 */
#include "core/scriptengines/host/script_event_wrappers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/reflection/event_slot.h"
#include "core/base/weak_referenced_object.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scriptengines/host/recording_engine.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

// A component publishing events: two whose handler fields can be hooked, one without.
class TEventComponent : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TEventComponent, TObject)

 public:
  TKeyPressEvent FOnKeyPress;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnOdd;
  std::string FName;
};

QUILLON_IMPLEMENT_CLASS(TEventComponent) {
  // The type name selects the wrapper class, and the slot attribute gives access to the handler
  // field to be replaced.
  c.Property("OnKeyPress", &TEventComponent::FOnKeyPress)
      .TypeName("TKeyPressEvent")
      .Attribute(EventSlot(&TEventComponent::FOnKeyPress));
  // Has neither type name nor slot, so CreateEvent reports it as not published.
  c.Property("OnClick", &TEventComponent::FOnClick);
  // Complete in form, but no wrapper class is registered for TOddEvent, so hooking it fails at the
  // class lookup instead.
  c.Property("OnOdd", &TEventComponent::FOnOdd).TypeName("TOddEvent").Attribute(EventSlot(&TEventComponent::FOnOdd));
  c.Property("Name", &TEventComponent::FName);
}

namespace {

class TComponent final : public TDispatchObject {
 protected:
  DISPID GetIDOfName(std::string_view) override { return DISPID_UNKNOWN; }
};

// The recorder's procedure "OnTest" writes 7 into its last argument when that is by reference.
class ScriptEventWrappersTest : public ::testing::Test {
 protected:
  // Wrapper classes must be registered before any lookup by type name, in Make as well as in
  // CreateEvent.
  ScriptEventWrappersTest() {
    RegisterEventWrappers();
    control_.SetLanguage("TestLang.Recorder");
  }

  // The factory returns the base type; a type name that maps to some class other than TWrapper
  // gives a null result.
  template <class TWrapper>
  std::unique_ptr<TWrapper> Make(const std::string& type, bool callExisting = false) {
    auto made = ScriptEventWrapper::GetWrapperClass(type)(&control_, component_, "OnEvent", "OnTest", callExisting);
    return std::unique_ptr<TWrapper>(dynamic_cast<TWrapper*>(made.release()));
  }

  // The last call's arguments in source order.
  std::vector<TVariant> LastCall() {
    // The recorder keeps arguments last first, hence the reverse iterators. If no call was made,
    // the list is empty.
    const auto& calls = engine_.Record().calls;
    if (calls.empty()) return {};
    return std::vector<TVariant>(calls.back().rbegin(), calls.back().rend());
  }

  // Declared before the control, so the recorder's registration is in place when the constructor
  // sets the language and lasts until the control is destroyed.
  testing::RecordingEngineScope engine_;
  TQuillonActiveScriptingEngine control_;
  std::shared_ptr<TComponent> component_ = std::make_shared<TComponent>();
};

TEST_F(ScriptEventWrappersTest, ArgumentsGoInTheirOrderSenderFirst) {
  auto mouse = Make<TMouseEventWrapper>("TMouseEvent");
  ASSERT_TRUE(mouse);
  mouse->TheEvent(component_, 1, 4, 10, 20);
  auto args = LastCall();
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0].ToDispatch(), std::static_pointer_cast<IInterface>(component_));
  EXPECT_EQ(args[1].ToInteger(), 1);
  // The value must arrive as a word and not widened to an integer, so the type is checked besides
  // the number.
  EXPECT_EQ(args[2].VarType(), varWord);
  EXPECT_EQ(args[2].ToInteger(), 4);
  EXPECT_EQ(args[3].ToInteger(), 10);
  EXPECT_EQ(args[4].ToInteger(), 20);

  Make<TMouseMoveEventWrapper>("TMouseMoveEvent")->TheEvent(component_, 2, 3, 4);
  EXPECT_EQ(LastCall().size(), 4u);
  Make<TStateChangeEventWrapper>("TStateChangeEvent")->TheEvent(component_, 5, 6);
  EXPECT_EQ(LastCall()[2].ToInteger(), 6);
  Make<TNotifyEventWrapper>("TNotifyEvent")->TheEvent(component_);
  EXPECT_EQ(LastCall().size(), 1u);
}

TEST_F(ScriptEventWrappersTest, ByReferenceArgumentsAreWrittenBack) {
  char key = 'a';
  Make<TKeyPressEventWrapper>("TKeyPressEvent")->TheEvent(component_, key);
  // The recorder writes the integer 7, which goes back as text: key becomes the character '7', not
  // the character with code 7.
  EXPECT_EQ(key, '7');
  EXPECT_EQ(LastCall()[1].VarType() & varByRef, varByRef);

  bool allow = false;
  Make<TStateChangingEventWrapper>("TStateChangingEvent")->TheEvent(component_, 1, 2, allow);
  // The written 7 is nonzero and so comes back as true.
  EXPECT_TRUE(allow);

  uint8_t activate = 1;
  Make<TMouseActivateEventWrapper>("TMouseActivateEvent")->TheEvent(component_, 1, 0, 2, 3, 4, activate);
  EXPECT_EQ(activate, 7);

  // Shift comes last, so the recorder leaves Key alone: the value goes back unchanged.
  uint16_t code = 65;
  Make<TKeyEventWrapper>("TKeyEvent")->TheEvent(component_, code, 1);
  EXPECT_EQ(code, 65);
  EXPECT_EQ(LastCall()[1].VarType() & varByRef, varByRef);
}

TEST_F(ScriptEventWrappersTest, HookingReplacesTheHandlerAndTheOldOneRunsAfterTheScript) {
  auto wrapper = Make<TKeyPressEventWrapper>("TKeyPressEvent", true);
  char seen = 0;
  TKeyPressEvent slot = [&](const std::shared_ptr<IInterface>&, char& key) { seen = key; };
  wrapper->Hook(slot);
  char key = 'x';
  slot(component_, key);
  // The script runs first and turns 'x' into '7', and the replaced handler then gets the changed
  // key. Without the chained call, seen would stay 0.
  EXPECT_EQ(seen, '7');
  EXPECT_EQ(engine_.Record().calls.size(), 1u);
  // Once unhooked, firing the slot no longer reaches the script, so the count stays at 1.
  wrapper->UnHook(slot);
  slot(component_, key);
  EXPECT_EQ(engine_.Record().calls.size(), 1u);
}

TEST_F(ScriptEventWrappersTest, UnknownTypesAndMissingControls) {
  try {
    ScriptEventWrapper::GetWrapperClass("TDragEvent");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No Wrapper class registered for : TDragEvent");
  }
  // With no control to call through, DispatchMethod must answer false and not fail.
  auto orphan = ScriptEventWrapper::GetWrapperClass("TNotifyEvent")(nullptr, component_, "OnClick", "OnTest", false);
  TVariant result;
  EXPECT_FALSE(orphan->DispatchMethod({}, result));
}

TEST_F(ScriptEventWrappersTest, AnEventFoundByNameIsHookedWhileTheControlIsOpen) {
  auto component = std::make_shared<TEventComponent>();
  int previousCalls = 0;
  component->FOnKeyPress = [&previousCalls](const std::shared_ptr<IInterface>&, char&) { ++previousCalls; };
  // The event name is matched in any case. While the control is closed the field keeps its own
  // handler, so the first firing reaches that handler and not the script.
  control_.CreateEvent(component, "onkeypress", "OnTest", true);
  char key = 'a';
  component->FOnKeyPress(component, key);
  EXPECT_EQ(previousCalls, 1);
  EXPECT_TRUE(engine_.Record().calls.empty());

  control_.SetActive(true);
  component->FOnKeyPress(component, key);
  ASSERT_EQ(LastCall().size(), 2u);
  EXPECT_EQ(previousCalls, 2);  // the handler it replaced is called too

  control_.SetActive(false);
  // Closing the control takes the script out of the field again: the recorded count holds while
  // previousCalls goes from 2 to 3.
  const size_t calls = engine_.Record().calls.size();
  component->FOnKeyPress(component, key);
  EXPECT_EQ(engine_.Record().calls.size(), calls);
  EXPECT_EQ(previousCalls, 3);
}

TEST_F(ScriptEventWrappersTest, CreateEventNamesWhatCannotBeHooked) {
  auto component = std::make_shared<TEventComponent>();
  // Turns the outcome of CreateEvent into text, so that success and each kind of failure can be
  // compared in the same way.
  auto error = [&](const std::string& event) {
    try {
      control_.CreateEvent(component, event, "OnTest", false);
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(error("Missing"), "Event Missing is not published, there is no typeinfo for it!");
  // A property that is no event gets the same message as a name that does not exist.
  EXPECT_EQ(error("Name"), "Event Name is not published, there is no typeinfo for it!");
  EXPECT_EQ(error("OnClick"), "Event OnClick is not published, there is no typeinfo for it!");
  EXPECT_EQ(error("OnOdd"), "No Wrapper class registered for : TOddEvent");
  EXPECT_EQ(error("OnKeyPress"), "no error");
}

}  // namespace
}  // namespace quillon
