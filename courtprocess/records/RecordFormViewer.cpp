/*
 * Assembles who views a record form. The part the main window registered fills in its rights and
 * names, and the access module adds the attachment levels and personnel number. The part lives in
 * a function-local static, so it exists before the main window sets it.
 */
#include "courtprocess/records/RecordFormViewer.h"

#include "framework/access/dmAccess.h"

namespace {

RecordFormViewerPart &mainWindowPart()
{
    static RecordFormViewerPart part;
    return part;
}

} // namespace

void setMainWindowViewerPart(RecordFormViewerPart part)
{
    mainWindowPart() = std::move(part);
}

RecordFormViewer ProgramRecordFormViewer()
{
    RecordFormViewer viewer;
    // With no part set, the defaults stay; with no dtmAccess, both attachment levels stay "XX" and
    // userPerNo stays empty.
    if (mainWindowPart())
        mainWindowPart()(viewer);
    if (dtmAccess) {
        const QString user = dtmAccess->UserName();
        const auto level = [&user](const char *section) {
            return dtmAccess->GetAccessLevel(user, TamorMainRights::Suite, TamorMainRights::Module,
                                             QLatin1String(section));
        };
        viewer.attachmentsLevel = level("ATTACHMENTS");
        viewer.attachmentsDeleteLevel = level("ATTACHMENTS_DEL");
        viewer.userPerNo = dtmAccess->GetLoginPERNO(user);
    }
    return viewer;
}
