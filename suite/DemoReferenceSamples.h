#pragma once

#include <QList>
#include <QString>

class DemoSuite;

// One choice of a configuration choice list: its ChoiceID (what other tables store) and its
// description.
struct DemoChoice
{
    QString choiceId;
    QString description;
};

// The levy types (choice group 54), in priority order.
const QList<DemoChoice> &DemoLevyTypes();

// Sample rows of the reference data: the primary agency's logo (a JPEG drawn here), units,
// choice lists, courts, alarm locations and geography views; the employees' divisions, vehicles and emergency
// contacts (after the employee-master step); a few hundred persons of the name index with addresses,
// telephone numbers, aliases, occupations and arrests; and businesses. Runs after the agency
// exists.
void fillDemoReferenceSamples(DemoSuite &suite);

// The dispatch geography: street sides with their house-number ranges and areas, intersections
// and places with quick keys. Replaces what the table holds.
void fillDemoGeography(DemoSuite &suite);
