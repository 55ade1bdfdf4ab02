/*
 * Reads and writes text fields at a byte offset in a record: raw() slices and decodes, read()
 * trims that, write() encodes, pads and splices it in, and firstByte() peeks at the first byte
 * before decoding.
 */
#include "common/FixedField.h"

#include "common/Cp1252.h"

QString FixedField::raw(const QByteArray &record) const
{
    if (offset >= record.size())
        return {};
    // The slice stops at the record's end, so offset 10 and width 8 on a 14-byte record decode
    // bytes 10 to 13 only.
    return Cp1252::decode(
        QByteArrayView(record).sliced(offset, qMin<qsizetype>(width, record.size() - offset)));
}

QString FixedField::read(const QByteArray &record) const
{
    return trimSpaces(raw(record));
}

void FixedField::write(QByteArray &record, QStringView text) const
{
    if (record.size() < offset + width)
        record.append(QByteArray(offset + width - record.size(), ' '));
    QByteArray bytes = Cp1252::encode(text.left(width));
    // The encoding gives one byte per character, so the text is at most width bytes and the
    // padding fills it exactly.
    bytes.append(QByteArray(width - bytes.size(), ' '));
    record.replace(offset, width, bytes);
}

int FixedField::firstByte(const QByteArray &record) const
{
    if (offset >= record.size())
        return 0;
    return static_cast<unsigned char>(record[offset]);
}

QString trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}
