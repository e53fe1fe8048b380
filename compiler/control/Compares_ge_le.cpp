// The GreaterOrEqual and LessOrEqual branch members.
#include "compiler/control/Compare_rules.h"

namespace compiler::compare_rules {

const BranchTable& GreaterOrEqualBranches() {
    static const BranchTable table{};
    return table;
}

const BranchTable& LessOrEqualBranches() {
    static const BranchTable table{};
    return table;
}

}  // namespace compiler::compare_rules
