// The reservations of the four float arithmetic routines: each declares the work registers its
// routine uses, in the routine's own order, and marks the routine as required. No code.
#include <initializer_list>

#include "compiler/bitwise/Float_addition.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/bitwise/Float_subtraction.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"

namespace compiler {

namespace {

// Routine slots of "FPA@32", "FPS@32", "FPM@32" and "FPD@32".
constexpr size_t kSlotAdd = 1181;
constexpr size_t kSlotSubtract = 1180;
constexpr size_t kSlotMultiply = 1183;
constexpr size_t kSlotDivide = 1182;

void Reserve(std::initializer_list<const char*> names, size_t slot) {
    for (const char* n : names) UseSystemVariable(n);
    RequiredRoutineFlags[slot] = 1;
}

}  // namespace

void Float_addition_Require() {
    Reserve({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP", "_BEXP", "PP_AARGHHH", "PP_AARGHH", "PP_AARGH", "PP_AARG",
             "PPZ", "PP_BARGHHH", "PP_BARGHH", "PP_BARGH", "PP_BARG"},
            kSlotAdd);
}

void Float_subtraction_Require() {
    Reserve({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP", "_BEXP", "PP_AARGHHH", "PP_AARGHH", "PP_AARGH",
             "PP_AARG", "PP_BARGHHH", "PP_BARGHH", "PP_BARGH", "PP_BARG", "PPZ"},
            kSlotSubtract);
}

void Float_multiply_Require() {
    Reserve({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "PP_AARGHHH", "PP_AARGHH", "PP_AARGH", "PP_AARG", "PP_BARGHHH",
             "PP_BARGHH", "PP_BARGH", "PP_BARG", "PPZ", "PPZH", "PPZHH"},
            kSlotMultiply);
}

void Float_divide_Require() {
    Reserve({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "PP_AARGHHH", "PP_AARGHH", "PP_AARGH", "PP_AARG", "PP_BARGHHH",
             "PP_BARGHH", "PP_BARGH", "PP_BARG", "PPZ", "PPZH", "PPZHH"},
            kSlotDivide);
}

}  // namespace compiler
