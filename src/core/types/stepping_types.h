// The vocabulary of the stepper: how it steps, the commands a host sends it, the run state of
// an action list, and the part of a try block that is running.
#pragma once

#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM_CLASS(TSteppingMode, None, SteppingInto, SteppingOver)

QUILLON_ENUM_CLASS(TSteppingCommand, Run, StepOver, StepInto, Pause, Stop, TerminateAction,
                   SkipPauseInterval)

// The run state of an action list. "Interupt" keeps the spelling the identifiers of the run
// engine share.
QUILLON_ENUM(TTargetState, asInteruptStopping, asInteruptStopped, asStopped, asStopping,
             asPausing, asPaused, asStepping, asRunning)

QUILLON_ENUM(TKWExceptionBlockType, ebNone, ebTry, ebCatch, ebFinally)

}  // namespace quillon
