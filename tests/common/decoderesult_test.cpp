#include "common/decoderesult.h"
#include "outcomes.h"

#include <gtest/gtest.h>

TEST(DecodeResult, CountsWarningsRefusalAndCancellation)
{
    DecodeResult<int> result;
    result.Records << 7;
    ++result.RecordsRead;
    result.Warn(12, 0, QStringLiteral("An odd value."));
    ++result.RecordsRead;
    result.Skip(40, 1); // not asked for: counted, no warning
    ++result.RecordsRead;
    result.Skip(52, 2, QStringLiteral("A damaged record."));
    EXPECT_TRUE(result.IsDecoded());
    EXPECT_EQ(result.RecordsRead, result.Records.size() + result.RecordsSkipped);
    EXPECT_EQ(result.Warnings, (QList<DecodeWarning>{{12, 0, QStringLiteral("An odd value.")},
                                                     {52, 2, QStringLiteral("A damaged record.")}}));

    // A cancelling callback stops the decode for good; no callback never does.
    DecodeOptions options;
    EXPECT_TRUE(result.Step(options, 1, 0));
    int calls = 0;
    options.Progress = [&](qint64 done, qint64 total) {
        ++calls;
        return done < total;
    };
    EXPECT_TRUE(result.Step(options, 1, 2));
    EXPECT_FALSE(result.Step(options, 2, 2));
    EXPECT_TRUE(result.IsCancelled());
    EXPECT_FALSE(result.Step(options, 0, 2));
    EXPECT_EQ(calls, 2);

    // Refusing drops what was decoded; the counts stay as they were met.
    result.Refuse(QStringLiteral("Not this format."));
    EXPECT_TRUE(result.IsRefused());
    EXPECT_TRUE(result.Records.isEmpty());
    EXPECT_EQ(result.RefusedReason, QStringLiteral("Not this format."));
    EXPECT_EQ(result.RecordsRead, 3);
}
