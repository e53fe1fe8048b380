// The unary generators by letters: one table from (sign, operand letter, result letter) to the
// Negate_ or Complement_ member, so that every caller picks its generator the same way.
#include <unordered_map>

#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/expressions/Unary_generators.h"

namespace compiler {

namespace {
using UnaryMember = void (*)(const ValueRef&, const ValueRef&);

// Turns a sign and the kinds of a source and a target into one call of a Negate_ or Complement_
// generator. The three characters form a key, and the table maps it to a small function that
// unpacks the two ValueRefs into the arguments that generator takes. UnaryValue finds the entry
// and calls it, while HasUnaryMember asks the same table without calling anything, so the two
// agree on which combinations exist. The table is the only state kept here and doesn't change once
// built, so the two lookups may be used in any order.
const std::unordered_map<std::string, UnaryMember>& UnaryMembers() {
    // A key is the sign, the operand letter and the result letter, in that order. Operand A pairs
    // only with result A: "-AA" exists but "-AB" doesn't, so a value in W can be signed only in W.
    // C occurs only as an operand. F is an operand only under "-", yet it can be the result of
    // "~", as in "~BF". A generator without an entry here is absent for both lookups, and a key
    // must be listed once, because the map keeps one entry for equal keys. The lambdas capture
    // nothing, which lets them convert to the plain UnaryMember pointer.
    static const std::unordered_map<std::string, UnaryMember> table = {
        {"-AA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_AA(); }},
        {"-BA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BA(s.Name); }},
        {"-BB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BB(s.Name, d.Name); }},
        {"-BT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BT(s.Name, d.Name, d.Bit); }},
        {"-BW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BW(s.Name, d.Name); }},
        {"-BD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BD(s.Name, d.Name); }},
        {"-BF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_BF(s.Name, d.Name); }},
        {"-CA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CA(s.Name); }},
        {"-CB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CB(s.Name, d.Name); }},
        {"-CT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CT(s.Name, d.Name, d.Bit); }},
        {"-CW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CW(s.Name, d.Name); }},
        {"-CD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CD(s.Name, d.Name); }},
        {"-CF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_CF(s.Name, d.Name); }},
        {"-TA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TA(s.Name, s.Bit); }},
        {"-TB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TB(s.Name, s.Bit, d.Name); }},
        {"-TT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TT(s.Name, s.Bit, d.Name, d.Bit); }},
        {"-TW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TW(s.Name, s.Bit, d.Name); }},
        {"-TD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TD(s.Name, s.Bit, d.Name); }},
        {"-TF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_TF(s.Name, s.Bit, d.Name); }},
        {"-WA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WA(s.Name); }},
        {"-WB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WB(s.Name, d.Name); }},
        {"-WT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WT(s.Name, d.Name, d.Bit); }},
        {"-WW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WW(s.Name, d.Name); }},
        {"-WD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WD(s.Name, d.Name); }},
        {"-WF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_WF(s.Name, d.Name); }},
        {"-DA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DA(s.Name); }},
        {"-DB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DB(s.Name, d.Name); }},
        {"-DT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DT(s.Name, d.Name, d.Bit); }},
        {"-DW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DW(s.Name, d.Name); }},
        {"-DD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DD(s.Name, d.Name); }},
        {"-DF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_DF(s.Name, d.Name); }},
        {"-FA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FA(s.Name); }},
        {"-FB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FB(s.Name, d.Name); }},
        {"-FT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FT(s.Name, d.Name, d.Bit); }},
        {"-FW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FW(s.Name, d.Name); }},
        {"-FD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FD(s.Name, d.Name); }},
        {"-FF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Negate_FF(s.Name, d.Name); }},
        {"~AA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_AA(); }},
        {"~BA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BA(s.Name); }},
        {"~BB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BB(s.Name, d.Name); }},
        {"~BT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BT(s.Name, d.Name, d.Bit); }},
        {"~BW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BW(s.Name, d.Name); }},
        {"~BD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BD(s.Name, d.Name); }},
        {"~BF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_BF(s.Name, d.Name); }},
        {"~CA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CA(s.Name); }},
        {"~CB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CB(s.Name, d.Name); }},
        {"~CT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CT(s.Name, d.Name, d.Bit); }},
        {"~CW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CW(s.Name, d.Name); }},
        {"~CD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CD(s.Name, d.Name); }},
        {"~CF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_CF(s.Name, d.Name); }},
        {"~TA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TA(s.Name, s.Bit); }},
        {"~TB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TB(s.Name, s.Bit, d.Name); }},
        {"~TT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TT(s.Name, s.Bit, d.Name, d.Bit); }},
        {"~TW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TW(s.Name, s.Bit, d.Name); }},
        {"~TD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TD(s.Name, s.Bit, d.Name); }},
        {"~TF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_TF(s.Name, s.Bit, d.Name); }},
        {"~WA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WA(s.Name); }},
        {"~WB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WB(s.Name, d.Name); }},
        {"~WT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WT(s.Name, d.Name, d.Bit); }},
        {"~WW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WW(s.Name, d.Name); }},
        {"~WD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WD(s.Name, d.Name); }},
        {"~WF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_WF(s.Name, d.Name); }},
        {"~DA", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DA(s.Name); }},
        {"~DB", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DB(s.Name, d.Name); }},
        {"~DT", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DT(s.Name, d.Name, d.Bit); }},
        {"~DW", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DW(s.Name, d.Name); }},
        {"~DD", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DD(s.Name, d.Name); }},
        {"~DF", [](const ValueRef& s, const ValueRef& d) { (void)s; (void)d; Complement_DF(s.Name, d.Name); }},
    };
    // The static map is built on the first call and stays until the program ends, so the reference
    // remains valid and iterators from separate calls belong to the same container.
    return table;
}
}  // namespace

// Lets a caller test a combination before it commits to one. It takes letters where UnaryValue
// takes type codes, and their order matters: '~', 'B', 'F' gives true through "~BF", but '~', 'F',
// 'B' gives false.
bool HasUnaryMember(char sign, char operandLetter, char resultLetter) {
    // The braces build a string of exactly these three characters. A letter of 0, for an unknown
    // kind, becomes a NUL inside the key; no entry contains one, so the answer is false.
    return UnaryMembers().count(std::string{sign, operandLetter, resultLetter}) != 0;
}

// With '-', a WORD source and a BIT target, the key is "-WT" and the call becomes Negate_WT with
// the source's name, the target's name and the target's bit. With the two swapped the key is
// "-TW", and it is the source's bit that is passed.
bool UnaryValue(char sign, const ValueRef& source, const ValueRef& target) {
    // KindLetter folds an array element into the letter of its scalar kind, so a BYTE array
    // element uses the same entries as a BYTE.
    auto it = UnaryMembers().find(std::string{sign, KindLetter(source.Type), KindLetter(target.Type)});
    // Leaving before the call means that nothing is emitted for a missing pair, so the caller can
    // still choose another way. The end iterator comes from a second call, which is valid because
    // both calls return the same map.
    if (it == UnaryMembers().end()) return false;
    // The entry decides which fields are read. Bit matters only on a side whose letter is T, and
    // an A side passes no name at all.
    it->second(source, target);
    // True says that a generator was found and called. The generators return nothing through this
    // table, so a problem inside one doesn't show in this result.
    return true;
}

}  // namespace compiler
