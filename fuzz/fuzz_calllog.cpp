// .idc files through the call-log reader and into the call list, as the menu "Ler" opens them.
// The reader must give the same records whether the data comes in one read or in pieces of any
// size (a serial of small reads crosses every field boundary), and the list must hold one row
// per record read.
//
// Input: byte 0 chooses the size of the pieces; the rest is the file.

#include "FuzzSupport.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogReader.h"
#include "calllog/CallLogState.h"
#include "settings/LiveSettings.h"

#include <QIODevice>

namespace {

QList<CallLogRecord> readAll(QIODevice *device)
{
    CallLogReader reader(device);
    QList<CallLogRecord> out;
    CallLogRecord rec;
    while (reader.readRecord(rec) > 0)
        out.append(rec);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qint64 piece = 1 + data[0] % 64;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QList<CallLogRecord> whole = CallLogReader::parse(file);
    TrickleDevice trickle(file, piece);
    const QList<CallLogRecord> pieces = readAll(&trickle);
    FUZZ_CHECK(whole == pieces);

    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("log1205.idc"));
    fuzz::writeFile(path, data + 1, size - 1);
    CallListModel model;
    CallLogState state;
    LiveSettings settings;
    fuzz::NullPrompter prompter;
    CallLogLoader loader(
        model, state, settings, prompter,
        [](const QString &number) -> const QString & {
            static const QString contact = QStringLiteral("Contato");
            static const QString none = QStringLiteral("-");
            return number.size() == 4 ? contact : none;
        },
        fuzz::scratchDir());
    FUZZ_CHECK(loader.open(path));
    loader.finish();
    FUZZ_CHECK(!loader.isLoading());
    FUZZ_CHECK(state.RowCount == whole.size());
    FUZZ_CHECK(model.rowCount() == whole.size());
    for (int column = 0; column < CallListModel::ColumnCount; ++column)
        model.ListView1_ColumnClick(column);
    for (int r = 0; r < model.rowCount(); ++r)
        (void)model.rowTexts(r);
    return 0;
}
