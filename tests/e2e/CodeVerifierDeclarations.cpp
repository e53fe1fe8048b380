// The library writer's declarations, for the verifier (see CodeVerifier.h).
#include "compiler/library/Library_18_writer.h"
#include "tests/e2e/CodeVerifier.h"

namespace e2e {

std::vector<RoutineDeclaration> LibraryDeclarations() {
    std::vector<RoutineDeclaration> out;
    for (const compiler::RoutineBlock& b : compiler::RoutineBlocks())
        for (const compiler::RoutineSlot& s : b.Slots) out.push_back({s.Label, s.Leaves.Bits});
    return out;
}

}  // namespace e2e
