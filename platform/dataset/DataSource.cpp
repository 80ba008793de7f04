/*
 * Relays a Dataset's signals to bound controls, dropping them while the source is disabled. It
 * reports the dataset's state as Inactive when there is no dataset or the source is disabled.
 * setDataset rewires the connections and announces state and data afresh, and setEnabled does the
 * same on each change. beginUserEdit decides whether a control may take a keystroke, and puts the
 * dataset into edit only when autoEdit allows.
 */
#include "platform/dataset/DataSource.h"

#include "platform/system/ErrorHandling.h"

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::DataSource(Dataset *dataset, QObject *parent)
    : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    if (m_dataset == dataset)
        return;
    // Drops only the old dataset's connections to this source, so other receivers of its signals
    // stay connected.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        // Wraps a DataSource signal in a slot that forwards the dataset's arguments only while
        // enabled; the flag is read at emission time, so toggling m_enabled needs no reconnect.
        const auto whenEnabled = [this](auto signal) {
            return [this, signal](auto... args) {
                if (m_enabled)
                    (this->*signal)(args...);
            };
        };
        connect(m_dataset, &Dataset::stateChanged, this, [this] {
            if (m_enabled)
                emit stateChanged(state());
        });
        connect(m_dataset, &Dataset::scrolled, this, whenEnabled(&DataSource::dataChanged));
        connect(m_dataset, &Dataset::reset, this, whenEnabled(&DataSource::dataChanged));
        connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
            // The row is compared with recNo() - 1, so only a change to the current row reaches
            // the controls.
            if (m_enabled && row == m_dataset->recNo() - 1)
                emit dataChanged();
        });
        connect(m_dataset, &Dataset::fieldChanged, this, whenEnabled(&DataSource::fieldChanged));
        connect(m_dataset, &Dataset::updatingRecord, this, whenEnabled(&DataSource::updatingRecord));
    }
    emit stateChanged(state());
    emit dataChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit stateChanged(state());
    emit dataChanged();
}

Dataset::State DataSource::state() const
{
    return m_dataset && m_enabled ? m_dataset->state() : Dataset::State::Inactive;
}

bool DataSource::beginUserEdit()
{
    if (!m_dataset || !m_enabled || !m_dataset->isActive())
        return false;
    if (m_dataset->isEditing())
        return true;
    if (!m_autoEdit)
        return false;
    guardedEditAttempt([this] { m_dataset->edit(); });
    // m_dataset is checked again because the QPointer reads null if the dataset was destroyed
    // during the edit attempt.
    return m_dataset && m_dataset->isEditing();
}
