#pragma once

#include "database/dbresult.h"

#include <gtest/gtest.h>

// The value of a reader that must succeed here; a failed read fails the test
// with the database's reason and gives an empty value.
template <typename T>
T ReadOk(const DbResult<T> &result)
{
    EXPECT_TRUE(result.HasValue()) << result.Error().number << " " << result.Error().description.toStdString();
    return result.ValueOr(T());
}
