// The CSV import on any bytes (see ExchangeFuzz.h for what is checked).
#include "ExchangeFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkImport(data, size, ContactFormat::Csv, {ContactFormat::Csv});
    return 0;
}
