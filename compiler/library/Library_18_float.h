#pragma once
// The float comparisons ("TANEB@32", "TAEQB@32", "TAGEB@32", "TALEB@32", "TAGTB@32", "TALTB@32")
// and the conversions between integers and floats ("Fl32@ToInt32", "Int08@ToFl32",
// "Int16@ToFl32", "Int32@ToFl32") of the run-time library.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteFloatCompareBlock(LibraryWriter& w);
void WriteFloatConversionBlock(LibraryWriter& w);

}  // namespace compiler
