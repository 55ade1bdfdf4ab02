#pragma once

#include "calllog/CallLogReader.h"
#include "calllog/CallLogState.h"
#include "common/NameLookup.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class CallListModel;
class Prompter;
struct LiveSettings;

// Opens a call-log file into the call list (menu "Ler"): rows 1001, 1002 ... in file order,
// each name refreshed from the phone book. The file is read in batches from a zero-interval
// timer, so a file of a million lines shows its first rows at once and the window keeps
// painting; progress() reports how far it got.
class CallLogLoader : public QObject
{
    Q_OBJECT

public:
    CallLogLoader(CallListModel &model, CallLogState &state, const LiveSettings &settings, Prompter &prompter,
        NameLookup lookup, QString appDir, QObject *parent = nullptr);
    ~CallLogLoader() override;

    // Menu "Ler": level check, open dialog, then open().
    void ReadCallLog();
    // Empties the list and loads path from the start; false (with a message) when the file
    // cannot be opened.
    bool open(const QString &path);
    // Menu "Limpa": no file open any more, no rows.
    void clearList();

    bool isLoading() const { return m_file != nullptr; }
    // One batch of rows; public so a test can drive the reading without an event loop.
    void readBatch();
    // Reads the rest of the file at once.
    void finish();
    // Stops reading; the rows read so far stay.
    void cancel();

    void setBatchMillis(int ms) { m_batchMillis = ms; }
    // Asked after each name the lookup gave: whether it was found by the 8-digit rule alone
    // (the row's name is then shown with "?").
    void setUncertainAnswer(std::function<bool()> lastWasUncertain)
    {
        m_lastUncertain = std::move(lastWasUncertain);
    }

signals:
    void progress(qint64 bytesRead, qint64 bytesTotal);
    void finished(int rowCount);

private:
    void close();
    void readRecords(int maxRecords, int millis);
    void done();
    const QString &numberText(QByteArrayView bytes);
    // The list's name id for a row of this number, CallListModel::NoContact when the number
    // is not in the phone book; uncertain set as the lookup said. One lookup, now.
    quint32 contactFor(QByteArrayView number, bool &uncertain);
    // Forgets the names met when the lookup's answers may have changed or the list was emptied.
    void checkNames();
    // The list's name of a row, for a lookup that keeps its answers.
    struct Named {
        quint32 id = 0;
        bool uncertain = false;
    };
    // Stages one record's row; with a lookup that keeps its answers, named as nameGroup() gave.
    void addRow(const CallLogReader::Fields &fields, int fieldsRead, Named named);
    // Names a group of records with one lookup of their numbers, before their rows are staged:
    // the phone book's tables are read for all of them together rather than one after another
    // (a call log's numbers come in no useful order, and those reads are most of the work).
    void nameGroup(const CallLogReader::Fields *group, int count, Named *names);

    CallListModel &m_model;
    CallLogState &m_state;
    const LiveSettings &m_settings;
    Prompter &m_prompter;
    NameLookup m_lookup;
    std::function<bool()> m_lastUncertain;
    QString m_appDir;

    std::unique_ptr<QFile> m_file;
    std::unique_ptr<CallLogReader> m_reader;
    QTimer m_batchTimer;
    int m_batchMillis = 30;
    qint64 m_total = 0;
    QByteArray m_field3Bytes;
    QByteArray m_field4Bytes;
    bool m_fieldsSeen = false;
    QString m_number;
    // The list's name id of each lookup key met whose name is copied into the list, while the
    // lookup's generation holds (0: none kept, each name looked up): a key's name is read and
    // its id found once, however many rows name it.
    QHash<quint32, quint32> m_idOfKey;
    // Records read, named and staged together: each step runs over many records before the
    // next takes its turn (a large file opened 8% slower with groups of 32).
    static constexpr int RecordGroup = 256;
    // While above 0, how many of the phone book's names the list shares (useBookNames()).
    qsizetype m_bookNames = 0;
    quint64 m_namesGeneration = 0;
    quint64 m_namesResets = 0;
};
