#include "suite/DemoAccessSamples.h"
#include "suite/DemoAttachmentSamples.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoReferenceSamples.h"
#include "suite/DemoSuite.h"
#include "suite/DemoTamorSamples.h"
#include "suite/DemoTemplateWording.h"

// Sample data of the demo suite, one step per data module, in the order they depend on each
// other. Add a step here with the function that fills its rows.
QList<DemoSampleStep> demoSampleSteps(const DemoSampleOptions &options)
{
    const DemoTamorVolume tamorVolume = options.large ? DemoTamorVolume::large() : DemoTamorVolume::standard();
    return {
        {QStringLiteral("Employee master"), fillDemoEmployees},
        {QStringLiteral("agency, users and access levels"), fillDemoAccessSamples},
        {QStringLiteral("configuration, employees, name and business index"), fillDemoReferenceSamples},
        {QStringLiteral("dispatch geography: street sides, intersections and places"), fillDemoGeography},
        {QStringLiteral("demo passwords as the login dialog types them"), storeDemoPasswordsAsTyped},
        {QStringLiteral("Court-process records"),
         [tamorVolume](DemoSuite &suite) { fillDemoTamor(suite, tamorVolume); }},
        {QStringLiteral("levy interest and writ judgements by the program's rules"),
         [](DemoSuite &suite) { upgradeDemoTamor(suite); }},
        {QStringLiteral("Attachments of court-process records"), fillDemoAttachments},
        {QStringLiteral("sheriff, county and the wording of the printed papers"), fillDemoTemplateWording},
        {QStringLiteral("service types of the child-support returns"), fillDemoChildSupportServiceTypes},
    };
}
