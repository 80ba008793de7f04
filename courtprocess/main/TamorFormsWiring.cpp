/*
 * Installs two callbacks for the layers below: one fills a record-form viewer from the main
 * window, and a factory makes a new forms-backed report context for each request.
 */
#include "courtprocess/main/TamorFormsWiring.h"

#include "courtprocess/main/TamorFormsReportContext.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/records/RecordFormViewer.h"

namespace {

void fillMainWindowViewerPart(RecordFormViewer &viewer)
{
    // Without a main window the viewer keeps the values it already has.
    if (!frmTamorMain)
        return;
    viewer.rights = frmTamorMain->rights();
    viewer.user = frmTamorMain->xsUser;
    viewer.geographyCaptions = {frmTamorMain->xsGeoAreaName, frmTamorMain->xsGeoSub1Name, frmTamorMain->xsGeoSub2Name,
                                frmTamorMain->xsGeoSub3Name};
}

} // namespace

void wireMainWindowIntoForms()
{
    setMainWindowViewerPart(fillMainWindowViewerPart);
    setProgramReportContext([] { return std::make_unique<TamorFormsReportContext>(); });
}
