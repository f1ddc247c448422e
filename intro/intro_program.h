// The intro as a program of the emulated PC: the name it is known by, its
// main sequence and its pace. Its executable and the web edition's module
// both start it from here.
#pragma once

#include "common/platform/program.h"

extern const ProgramInfo kIntroProgram;
