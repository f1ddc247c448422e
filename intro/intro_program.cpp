#include "intro/intro_program.h"

#include "intro/flow.h"

// Two retraces per globe pass.
const ProgramInfo kIntroProgram{"intro", intro_main, 2};
