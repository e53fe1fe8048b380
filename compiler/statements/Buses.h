#pragma once
// What the I2C statements of the three masters share: their routines and flags, the bus header
// (control byte and optional address) and the send and receive statement forms.
#include <cstdint>
#include <functional>
#include <string>

namespace compiler {

struct BusRoutines {
    const char* Send;         // per byte; its first call in a transfer keeps the control byte
    const char* SendLast;     // the last byte, then the stop
    const char* SendOpen;     // one byte on a bus the program opened ("" when the bus has none)
    const char* Stop;
    const char* Receive;      // one byte, acknowledged
    const char* ReceiveLast;  // the last byte, not acknowledged, then the stop
    const char* ReceiveOpen;  // one byte on an open bus, no acknowledge cycle
    int OpenSendFlag;         // library flag of SendOpen
    int OpenReceiveFlag;      // library flag of ReceiveOpen
    int ChannelCode;          // BPFH code of the bus for "ch@snd" (0: formatted items refused)
    const char* ModifierMessage;  // BUSOUT "," REP / WAIT (nullptr: no such test)
    bool Mssp;                    // the module's master: error 12 for an expression item
};

// The control byte into W and the send routine, then the rest of the header.
bool CompileBusHeader(const BusRoutines& bus, bool functionForm);
// After the control byte: "," and an optional address with its ",", then "[" (the function form
// has a required address and no list). False after a reported error.
bool ContinueBusHeader(const BusRoutines& bus, bool functionForm);
// The whole send or receive statement after its keyword.
void CompileBusSend(const BusRoutines& bus);
void CompileBusReceive(const BusRoutines& bus);
// The transfer forms alone: the control byte already in W (send) or at the scan position (receive).
void CompileBusTransferSend(const BusRoutines& bus);
void CompileBusTransferReceive(const BusRoutines& bus);

// The items after "[" up to and past the closing "]", separated by commas; false after an error.
bool CompileBracketItems(const std::function<bool()>& item);
// A constant as a receive target: refused, as POP, XIN and the serial inputs refuse it (the byte
// received was stored at the RAM address the number named). Always false.
bool RefuseConstantTarget(const std::string& word);
// `count` bytes (2 or more) into the array through `routine`, the last one through `lastRoutine`;
// each routine leaves its byte in `result`. The array is reached by index, so the routines may
// use FSR0 and FSR1.
bool EmitByteArrayInput(const std::string& array, int count, const std::string& routine,
                        const std::string& lastRoutine, const std::string& result);

}  // namespace compiler
