// The Greater and Less branch members.
#include "compiler/control/Compare_rules.h"

namespace compiler::compare_rules {

const BranchTable& GreaterBranches() {
    static const BranchTable table{};
    return table;
}

const BranchTable& LessBranches() {
    static const BranchTable table{};
    return table;
}

}  // namespace compiler::compare_rules
