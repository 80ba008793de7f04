#pragma once

#include <QList>
#include <QString>
#include <utility>

class DemoSuite;

// The demo agency's entries on the court-process module's one TEMPLATES row: the sheriff's name,
// the county and the wording of the printed papers, keyed by column (lower case). The wording
// uses the template tokens each paper's report provides; the columns the papers print as stored
// carry no tokens.
const QList<std::pair<QString, QString>> &demoTemplateWording();

// Writes demoTemplateWording() into every column of the TEMPLATES row that is still empty, so an
// older demo suite gets it and wording a clerk has typed stays. Throws EDatabaseError.
void fillDemoTemplateWording(DemoSuite &suite);

// The service types the five child-support returns print from (category "CHILD SUPPORT": PURGE,
// CONFINEMENT, ENFORCEABLE, FEES EARNED, OTHER), each with its return-of-service wording.
struct DemoServiceType
{
    QString key;
    QString code;
    QString type;
    QString wording;
};
const QList<DemoServiceType> &demoChildSupportServiceTypes();

// Adds the child-support service types a suite does not have yet (by category and type), so an
// older demo suite gets them and a type an administrator has worded stays. Throws EDatabaseError.
void fillDemoChildSupportServiceTypes(DemoSuite &suite);
