/*
 * Builds one OfficeDesk per station: the first from the settings as they are, each further one
 * from a copy of them that names that station. Calls and drops of every desk reach the group's
 * signals, and completeness is merged across all desks. Line and connection signals come from the
 * first desk only. start, stop and setNow pass on to every desk in order.
 */
#include "office/OfficeDeskGroup.h"

OfficeDeskGroup::OfficeDeskGroup(const QString &appDir, const OfficeSettings &settings, QObject *parent)
    : QObject(parent)
{
    const bool several = !settings.moreStations.isEmpty();
    m_desks.push_back(std::make_unique<OfficeDesk>(appDir, settings));
    for (const QString &name : settings.moreStations) {
        OfficeSettings further = settings;
        further.stationName = name;
        // The further station gets its default topics from the empty prefix, and it follows no
        // further stations of its own, so only the first desk's settings carry the list.
        further.prefix.clear();
        further.moreStations.clear();
        // The object id keeps only letters, digits, "_" and "-": a safe part of a file name.
        const QString tag
            = OfficeTopics(QString(), name).objectId().remove(0, QStringLiteral("duvcid_").size());
        // The tag is the object id without its first seven characters, the length of "duvcid_".
        m_desks.push_back(std::make_unique<OfficeDesk>(appDir, further, tag));
    }
    for (const auto &desk : m_desks) {
        desk->setMarkStation(several);
        connect(desk.get(), &OfficeDesk::callReceived, this, &OfficeDeskGroup::callReceived);
        connect(desk.get(), &OfficeDesk::completenessChanged, this,
            [this, from = desk.get()](bool missing, const QString &text) {
                if (missing)
                    m_missing.insert(from, text);
                else
                    m_missing.remove(from);
                // One station complete again while another still lacks calls: the notice stays
                // the other's.
                if (!missing && !m_missing.isEmpty())
                    Q_EMIT completenessChanged(true, m_missing.begin().value());
                else
                    Q_EMIT completenessChanged(missing, text);
            });
        // Each desk's own count is ignored: the group adds one for each drop from any desk.
        connect(desk.get(), &OfficeDesk::messageDropped, this,
            [this](int, const QString &reason) { Q_EMIT messageDropped(++m_dropped, reason); });
    }
    OfficeDesk *own = m_desks.front().get();
    connect(own, &OfficeDesk::lineStateChanged, this, &OfficeDeskGroup::lineStateChanged);
    connect(own, &OfficeDesk::lineStatesUnknown, this, &OfficeDeskGroup::lineStatesUnknown);
    connect(own, &OfficeDesk::stateChanged, this, &OfficeDeskGroup::stateChanged);
}

OfficeDeskGroup::~OfficeDeskGroup() = default;

void OfficeDeskGroup::start()
{
    for (const auto &desk : m_desks)
        desk->start();
}

void OfficeDeskGroup::stop()
{
    for (const auto &desk : m_desks)
        desk->stop();
}

void OfficeDeskGroup::setNow(const std::function<QDateTime()> &now)
{
    for (const auto &desk : m_desks)
        desk->setNow(now);
}
