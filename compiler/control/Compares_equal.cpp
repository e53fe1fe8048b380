// The Equal and NotEqual branch members.
#include "compiler/control/Compare_rules.h"

namespace compiler::compare_rules {

const BranchTable& EqualBranches() {
    static const BranchTable table{};
    return table;
}

const BranchTable& NotEqualBranches() {
    static const BranchTable table{};
    return table;
}

}  // namespace compiler::compare_rules
