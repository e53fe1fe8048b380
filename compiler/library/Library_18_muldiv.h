#pragma once
// The integer multiply and divide routines of the run-time library: "l@div"/"l@mod",
// "lu@div"/"lu@mod", "dvd@8x8", the DIV32 entries "dv@32", "dv@32w", "dv@32p", the 16-bit division
// "d@vd" (with its byte entry "bd@vd" and "d@vd2"), "al@mul" and "m@py", in this order.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// The whole block: each routine when its required-routine slot is set (944 MULTIPLY, 945 DIVIDE,
// 947/948 DIV32, 949/950 the dword divisions, 952 LONG_MULTIPLY, 957 DIVIDE8X8), or its
// "NAME#REQ = 1" marker when "#DISABLE" hands it to the include file.
void WriteIntegerMulDivBlock(LibraryWriter& w);

// The single routines, for the block above and for tests.
void WriteSignedLongDivide(LibraryWriter& w);
void WriteUnsignedLongDivide(LibraryWriter& w);
void WriteByteDivide(LibraryWriter& w);
void WriteDiv32Entries(LibraryWriter& w, bool byteDivisorEntry);
void WriteWordDivide(LibraryWriter& w, bool byteEntry);
void WriteLongMultiply(LibraryWriter& w);
void WriteWordMultiply(LibraryWriter& w, bool fullProduct);

}  // namespace compiler
