#pragma once

class DemoSuite;

// Sample rows of the reference data: the primary agency's logo (a JPEG drawn here), units,
// choice lists, courts, alarm locations and geography views; the employees' divisions, vehicles and emergency
// contacts (after the employee-master step); a few hundred persons of the name index with addresses,
// telephone numbers, aliases, occupations and arrests; and businesses. Runs after the agency
// exists.
void fillDemoReferenceSamples(DemoSuite &suite);

// The dispatch geography: street sides with their house-number ranges and areas, intersections
// and places with quick keys. Replaces what the table holds.
void fillDemoGeography(DemoSuite &suite);
