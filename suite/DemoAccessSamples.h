#pragma once

class DemoSuite;

// Sample rows of the suite's own tables: the agency, its shared settings and geography
// captions, demo users with a printed password, and their access to the module: one clerk
// with full access, one deputy with limited access.
void fillDemoAccessSamples(DemoSuite &suite);

// Demo suites made before passwords were stored in capitals: the demo users' passwords again,
// as the login dialog sends them.
void storeDemoPasswordsAsTyped(DemoSuite &suite);
