#include "courtprocess/records/RecordFormViewer.h"

#include "courtprocess/main/fmTamorMain.h"
#include "framework/access/dmAccess.h"

RecordFormViewer ProgramRecordFormViewer()
{
    RecordFormViewer viewer;
    if (frmTamorMain) {
        viewer.rights = frmTamorMain->rights();
        viewer.user = frmTamorMain->xsUser;
        viewer.geographyCaptions = {frmTamorMain->xsGeoAreaName, frmTamorMain->xsGeoSub1Name,
                                    frmTamorMain->xsGeoSub2Name, frmTamorMain->xsGeoSub3Name};
    }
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
