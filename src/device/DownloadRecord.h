#pragma once

#include "calllog/CallLogRecord.h"

#include <QString>

#include <optional>

// One record of a memory download as it lies in the receive buffer when its closing "E"
// arrives (the buffer starts with the "/" left by the previous record):
//   "A" or "B", line code (2), number (3 or more), "C", dd mm hh mi, call hh mm ss, "E"
// Turned into the call-log line the download file keeps: "ND" in fields 3 and 4, the name "-".
// nullopt when the buffer is 21 characters or shorter, has neither "A" nor "B", has no "C" after
// the marker, or the number is shorter than 3 characters.
std::optional<CallLogRecord> parseDownloadRecord(const QString &RxBuffer);
