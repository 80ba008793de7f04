#include "suite/DemoSuite.h"

#include "suite/DemoAccessSamples.h"
#include "suite/DemoReferenceSamples.h"

// Sample data of the demo suite, one step per data module, in the order they depend on each
// other. Add a step here with the function that fills its rows.
QList<DemoSampleStep> demoSampleSteps()
{
    return {
        {QStringLiteral("agency, users and access levels"), fillDemoAccessSamples},
        {QStringLiteral("configuration, employees, name and business index"), fillDemoReferenceSamples},
    };
}
