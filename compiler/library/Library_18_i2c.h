#pragma once
// The bit-banged I2C master of BUSIN and BUSOUT on the lines of SDA_PIN and SCL_PIN: "busout",
// "busout2", "busoutb", "busin", "busin2", "businb", the conditions "bus@strt", "bus@stp",
// "bus@ack", "bus@nack" and the result helper "i2c@fin".
//
// One transfer is a run of calls that share their state in BPF: bit 7 the transfer is open (start
// and control byte sent), 6 the control byte is stored in GPR, 5 reading, 4 stop after this byte
// (the "2" entries), 2 read without an acknowledge cycle (the "b" entry of BUSIN). A byte the slave
// does not acknowledge stops the transfer at once; the call returns with the carry and PP4 bit 0
// set (both clear on success).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace i2c {
inline constexpr int Busout = 260, Busin = 261, Businb = 262, Busoutb = 263, BusStart = 264, BusNack = 267;
inline constexpr int I2cin = 272, I2cout = 274, I2cStrout = 279;
inline constexpr int BusoutInclude = 1074, BusoutbInclude = 1075, BusinInclude = 1076, BusinbInclude = 1077,
                     BusNackInclude = 1079;
}  // namespace i2c

void WriteSoftwareI2cBlock(LibraryWriter& w);

// The same entries on the MSSP module in I2C master mode (SCL RC3, SDA RC4): "hbusout",
// "hbusout2", "hbusoutb", "hbusin", "hbusin2", "hbusinb", "hbus@strt", "hbus@restrt", "hbus@stp",
// "hbus@ack", "hbus@nack". Every wait on the module is bounded (about 65,000 polls): a bus held
// low ends the call with the stop attempted and the carry and PP4 bit 0 set, as does a byte the
// slave does not acknowledge.
namespace mssp {
inline constexpr int Hbusout = 281, Hbusin = 282, Hbusinb = 283, Hbusoutb = 284, Start = 285, Restart = 286,
                     Nack = 288;
inline constexpr int HbusoutInclude = 1080, HbusoutbInclude = 1081, HbusinInclude = 1082, HbusinbInclude = 1083,
                     StartInclude = 1084, RestartInclude = 1085, NackInclude = 1086;
}  // namespace mssp

void WriteMsspI2cBlock(LibraryWriter& w);

}  // namespace compiler
