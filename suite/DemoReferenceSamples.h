#pragma once

class DemoSuite;

// Sample rows of the reference data: the primary agency's logo (a JPEG drawn here), units,
// choice lists, courts and dispatch geography; employees (some hidden, one an apparatus) with
// vehicles and emergency contacts; a few hundred persons of the name index with addresses,
// telephone numbers, aliases, occupations and arrests; and businesses. Runs after the agency
// exists.
void fillDemoReferenceSamples(DemoSuite &suite);
