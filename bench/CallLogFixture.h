#pragma once

#include "BenchData.h"
#include "BookFixture.h"

#include <QTemporaryDir>

#include <map>

// A daily call log of the given length, written once per run against the benchmarks' phone
// book of 100 000 contacts, whose numbers half of its calls come from.
struct CallLogFixture {
    static constexpr int Contacts = 100000;

    static QString path(int lines)
    {
        static QTemporaryDir dir;
        static std::map<int, QString> written;
        QString &p = written[lines];
        if (p.isEmpty()) {
            p = dir.filePath(QStringLiteral("log%1.idc").arg(lines));
            BenchData::writeCallLog(p, lines, BookFixture::of(Contacts).contacts);
        }
        return p;
    }
};
