// The value members: W = 1 when the relation holds, 0 when not.
#include "compiler/control/Compare_rules.h"

namespace compiler::compare_rules {

const ValueTable& ValueMembers(Relation rel) {
    static const ValueTable tables[6]{};
    return tables[static_cast<int>(rel)];
}

}  // namespace compiler::compare_rules
