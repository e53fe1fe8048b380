#pragma once
// Nexts: the step code that closes a FOR..NEXT loop. Each generator adds the step to the counter
// (NextUp) or subtracts it (NextDown) and jumps back to the loop's head label unless the counter
// carried out of (or borrowed from) its top byte. Called as (counter, step, loop label); the step
// is a variable name or a constant's decimal text. Internal labels are "n@lb" + a number drawn
// from ControlFlowLabelCounters.Next.
#include <string>

namespace compiler {

#define TARVEL_NEXT_MEMBERS(X) X(BB) X(BC) X(BW) X(BD) X(WB) X(WC) X(WW) X(WD) X(DB) X(DC) X(DW) X(DD)
#define TARVEL_NEXT_DECLARE(pair)                                                          \
    void NextUp_##pair(const std::string& counter, const std::string& step, const std::string& label); \
    void NextDown_##pair(const std::string& counter, const std::string& step, const std::string& label);
TARVEL_NEXT_MEMBERS(TARVEL_NEXT_DECLARE)
#undef TARVEL_NEXT_DECLARE

// By letters: counter B, W or D; step B, W, D or C. False when no member has the pair.
bool EmitNextStep(bool up, char counterLetter, char stepLetter, const std::string& counter,
                  const std::string& step, const std::string& label);

}  // namespace compiler
