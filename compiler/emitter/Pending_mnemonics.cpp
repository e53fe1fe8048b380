// Emitter operations that are not built yet. Delete a line when its operation is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/emitter/Mnemonics.h"

namespace compiler {

}  // namespace compiler
