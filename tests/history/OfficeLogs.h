#pragma once

#include "support/TempAppDir.h"

#include <QDate>
#include <QFile>

// A few days of an office's call files, with what goes wrong in real folders:
//   log1211.idc  Fri  3 calls and a line that is not a call
//   log1212.idc  Sat  a record spread over two lines, a line whose quotes do not close, a call
//   log1213.idc  Sun  a call without a number (Privado), a name in capitals without accents
//   13121600.idc      a memory download: one call the daily log already has, one of Thu 10 Dec,
//                     one with a date that is no date
//   log1210.idc       a link to nothing: cannot be read
//   log1209.idc       a million empty lines (only when asked: it takes a moment to write)
struct OfficeLogs {
    static inline const QDate Today {2026, 12, 13};
    TempAppDir dir;

    explicit OfficeLogs(bool millionEmptyLines = false)
    {
        dir.write(QStringLiteral("log1211.idc"),
            "\"R\",\"1\",\"\",\"\",\"1133334444\",\"11-Dez\",\"09:05\",\"--:--:--\",\"Padaria Central\"\r\n"
            "\"E\",\"2\",\"\",\"\",\"1144445555\",\"11-Dez\",\"09:30\",\"--:--:--\",\"Jos\xe9 A\xe7"
            "a\xed\"\r\n"
            "\"X\",\"1\",\"\",\"\",\"1199990000\",\"11-Dez\",\"09:40\",\"--:--:--\",\"-\"\r\n"
            "\"R\",\"1\",\"\",\"\",\"551133334444\",\"11-Dez\",\"14:10\",\"--:--:--\",\"Padaria "
            "Central\"\r\n");
        dir.write(QStringLiteral("log1212.idc"),
            "\"R\",\"3\",\"\",\"\",\"1199998888\",\"12-Dez\",\"10:00\",\"--:--:--\",\"-\"\r\n"
            "\"R\",\"2\",\"\",\"\",\"1133334444\"\r\n"
            "\"12-Dez\",\"10:15\",\"--:--:--\",\"Padaria Central\"\r\n"
            "\"R\",\"1,\"\",\"\",\"11777766\r\n"
            "\"E\",\"3\",\"\",\"\",\"1199998888\",\"12-Dez\",\"18:45\",\"--:--:--\",\"-\"\r\n");
        dir.write(QStringLiteral("log1213.idc"),
            "\"R\",\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"08:00\",\"--:--:--\",\"Padaria Central\"\r\n"
            "\"R\",\"2\",\"\",\"\",\"Privado\",\"13-Dez\",\"08:30\",\"--:--:--\",\"-\"\r\n"
            "\"R\",\"1\",\"\",\"\",\"1144445555\",\"13-Dez\",\"12:00\",\"--:--:--\",\"JOSE ACAI\"\r\n");
        dir.write(QStringLiteral("13121600.idc"),
            "\"R\",\"1\",\"ND\",\"ND\",\"1133334444\",\"13-Dez\",\"08:00\",\"00:01:10\",\"-\"\r\n"
            "\"R\",\"5\",\"ND\",\"ND\",\"1155556666\",\"10-Dez\",\"23:59\",\"00:00:30\",\"-\"\r\n"
            "\"R\",\"5\",\"ND\",\"ND\",\"1155556666\",\"05----\",\"07:00\",\"00:00:30\",\"-\"\r\n");
        QFile::link(dir.file(QStringLiteral("gone.idc")), dir.file(QStringLiteral("log1210.idc")));
        if (millionEmptyLines)
            dir.write(QStringLiteral("log1209.idc"), QByteArray(1'000'000, '\n'));
    }
};
