/*
 * Times Cp1252::decode on a 1064-byte record of spaces with byte 0xC7 at every seventh position,
 * reporting bytes processed.
 */
#include "common/Cp1252.h"

#include <benchmark/benchmark.h>

static void BM_Cp1252DecodePhoneRecord(benchmark::State &state)
{
    QByteArray record(1064, ' ');
    for (int i = 0; i < record.size(); i += 7)
        record[i] = static_cast<char>(0xC7);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp1252::decode(record));
    state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(BM_Cp1252DecodePhoneRecord);
