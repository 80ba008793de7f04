/*
 * Shows a 0/1 field as a check box; each user toggle first puts the dataset into edit, then writes
 * 1 or 0.
 */
#include "platform/widgets/DbCheckBox.h"

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , DataControl(this)
{
}

void DbCheckBox::refresh()
{
    if (!m_link.isBound())
        return;
    // Blocking signals keeps a refresh from emitting toggled.
    const QSignalBlocker blocker(this);
    setChecked(m_link.value().toInt() != 0);
    setEnabled(!m_link.isReadOnly());
}

void DbCheckBox::nextCheckState()
{
    // A refused edit leaves the box unchanged.
    if (!m_link.ensureEditing())
        return;
    QCheckBox::nextCheckState();
    m_link.write(isChecked() ? 1 : 0);
}
