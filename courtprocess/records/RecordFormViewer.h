#pragma once

#include "courtprocess/data/TamorMainRights.h"

#include <QString>
#include <QStringList>
#include <functional>

// Who looks at a record form, read each time the form shows: the main window's rights, user
// name and geography captions, the user's personnel number and attachment levels.
struct RecordFormViewer
{
    TamorMainRights rights;
    QString user;
    QStringList geographyCaptions; // the area and its three sub-areas
    QString attachmentsLevel = QStringLiteral("XX"); // section "ATTACHMENTS"
    QString attachmentsDeleteLevel = QStringLiteral("XX"); // section "ATTACHMENTS_DEL"
    QString userPerNo;
};
using RecordFormViewerSource = std::function<RecordFormViewer()>;

// The viewer as the program knows it: the main window's rights and names (through the part the
// main window sets), the user-access data module's personnel number and attachment levels.
RecordFormViewer ProgramRecordFormViewer();

// Fills in the main window's part of the program's viewer; the main window sets it as it is
// made, the record forms sit below it and do not know it.
using RecordFormViewerPart = std::function<void(RecordFormViewer &viewer)>;
void setMainWindowViewerPart(RecordFormViewerPart part);
