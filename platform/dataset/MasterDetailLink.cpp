/*
 * Listens to four master signals and calls `follow` when the master's link values may have moved.
 * Scrolls, row changes and state changes call it only when masterValues() differs from the values
 * last passed to followed(); a reset forces the call when the master reports that a reset renews
 * details. The callback runs through guarded.
 */
#include "platform/dataset/MasterDetailLink.h"

#include "platform/dataset/Dataset.h"
#include "platform/system/ErrorHandling.h"

MasterDetailLink::MasterDetailLink(Dataset *master, QStringList masterFields, std::function<void()> follow)
    : m_master(master)
    , m_masterFields(std::move(masterFields))
    , m_follow(std::move(follow))
{
    connect(master, &Dataset::scrolled, this, [this] { masterMoved(false); });
    connect(master, &Dataset::rowChanged, this, [this] { masterMoved(false); });
    connect(master, &Dataset::stateChanged, this, [this] { masterMoved(false); });
    // Forced only while the master still exists and answers true; otherwise a reset is treated
    // like the other signals.
    connect(master, &Dataset::reset, this, [this] { masterMoved(m_master && m_master->resetRenewsDetails()); });
}

QVariantList MasterDetailLink::masterValues() const
{
    QVariantList values;
    // One entry per link field in every case, so the list stays comparable with m_followed.
    const bool onRow = m_master && m_master->isActive() && !m_master->isEmpty();
    for (const QString &name : m_masterFields)
        values << (onRow ? m_master->fieldByName(name).value() : QVariant());
    return values;
}

void MasterDetailLink::masterMoved(bool force)
{
    // m_followed changes only through followed(); until it is first called, every notification
    // calls `follow`.
    if (!force && m_hasFollowed && masterValues() == m_followed)
        return;
    // Called from the master's notifications: a failed requery is reported, not thrown through Qt.
    guarded(m_follow);
}
