#pragma once
// The shape every generator family table keeps: each of the 125 integer triples once, rule rows
// with a body, forwards to a row of the same table with the same result letter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compilertest {

inline void ExpectCompleteFamilyTable(const compiler::GeneratorFamily& f) {
    using compiler::RowKind;
    std::set<std::string> seen;
    for (const auto& row : f.rows()) {
        EXPECT_TRUE(seen.insert(row.triple).second) << f.unit() << " lists " << row.triple << " twice";
        if (row.kind == RowKind::Rule) {
            EXPECT_NE(row.rule, nullptr) << f.unit() << " " << row.triple;
        } else {
            ASSERT_TRUE(f.Has(row.target)) << f.unit() << " " << row.triple << " -> " << row.target;
            EXPECT_EQ(row.triple[2], row.target[2]) << f.unit() << " " << row.triple;
        }
    }
    EXPECT_EQ(seen.size(), 125u) << f.unit();
}

}  // namespace compilertest
