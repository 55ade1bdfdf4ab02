#pragma once

#include <QString>

// One line per event on standard output, where journald keeps it. A text of several lines (a
// message meant for a box) still makes one line, so each journal entry is a whole event.
namespace ServiceLog {
void line(const QString &text);
}
