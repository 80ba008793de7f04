-- Suite database USERACCESS: users, logins and access levels.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- USERACCESS: access levels per personnel number, and the suite's catalogue of levels.


GRANT USAGE ON SCHEMA useraccess TO tamorix_app;

CREATE TABLE IF NOT EXISTS useraccess.accessv4 (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    suite citext NOT NULL,
    module citext NOT NULL,
    section citext NOT NULL,
    level citext,
    perno citext NOT NULL
);
CREATE INDEX IF NOT EXISTS accessv4_lookup ON useraccess.accessv4 (perno, suite, module, section);

CREATE TABLE IF NOT EXISTS useraccess.uamodules (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    suite citext NOT NULL,
    module citext NOT NULL,
    section citext NOT NULL,
    level citext NOT NULL,
    moduledesc citext,
    sectiondesc citext,
    leveldesc citext,
    available smallint NOT NULL DEFAULT 1
);

GRANT SELECT, INSERT, UPDATE, DELETE ON useraccess.accessv4, useraccess.uamodules TO tamorix_app;

-- USERACCESS: agency access of employees.

-- Further agencies whose records an employee may reach.
CREATE TABLE IF NOT EXISTS useraccess.agencyaccess (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    perno citext,
    agency citext
);
CREATE INDEX IF NOT EXISTS agencyaccess_perno ON useraccess.agencyaccess (perno);

GRANT SELECT, INSERT, UPDATE, DELETE ON useraccess.agencyaccess TO tamorix_app;
