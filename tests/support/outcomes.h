/*
 * Turns a WriteOutcome into a gtest assertion result: the three named checks all go through
 * HasResult, which on a mismatch reports the actual result, its reason and the expected result.
 */
#pragma once

#include "common/decoderesult.h"
#include "common/writeoutcome.h"

#include <gtest/gtest.h>

#include <ostream>

// Assertions on a writer's outcome that name the reason when they fail:
//     ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
inline ::testing::AssertionResult HasResult(const WriteOutcome &outcome, WriteResult expected)
{
    // Indexed by the numeric value of WriteResult, so the order must follow the enum and a new
    // enumerator needs a name here.
    static const char *const names[] = {"Written", "Refused", "Failed"};
    if (outcome.Result == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << names[static_cast<int>(outcome.Result)] << " (" << outcome.Reason.toStdString()
                                         << "), expected " << names[static_cast<int>(expected)];
}
inline ::testing::AssertionResult IsWritten(const WriteOutcome &outcome)
{
    return HasResult(outcome, WriteResult::Written);
}
inline ::testing::AssertionResult IsRefused(const WriteOutcome &outcome)
{
    return HasResult(outcome, WriteResult::Refused);
}
inline ::testing::AssertionResult IsFailed(const WriteOutcome &outcome)
{
    return HasResult(outcome, WriteResult::Failed);
}

// gtest finds this by argument-dependent lookup, so it must stay in DecodeWarning's namespace.
inline void PrintTo(const DecodeWarning &w, std::ostream *os)
{
    *os << "{offset " << w.Offset << ", record " << w.Record << ", \"" << w.Reason.toStdString() << "\"}";
}
