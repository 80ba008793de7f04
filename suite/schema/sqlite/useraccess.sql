-- Suite database USERACCESS: users, logins and access levels.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- USERACCESS: access levels per personnel number, and the suite's catalogue of levels.

CREATE TABLE IF NOT EXISTS accessv4 (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    suite TEXT NOT NULL COLLATE UNOCASE,
    module TEXT NOT NULL COLLATE UNOCASE,
    section TEXT NOT NULL COLLATE UNOCASE,
    level TEXT COLLATE UNOCASE,
    perno TEXT NOT NULL COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS accessv4_lookup ON accessv4 (perno, suite, module, section);

CREATE TABLE IF NOT EXISTS uamodules (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    suite TEXT NOT NULL COLLATE UNOCASE,
    module TEXT NOT NULL COLLATE UNOCASE,
    section TEXT NOT NULL COLLATE UNOCASE,
    level TEXT NOT NULL COLLATE UNOCASE,
    moduledesc TEXT COLLATE UNOCASE,
    sectiondesc TEXT COLLATE UNOCASE,
    leveldesc TEXT COLLATE UNOCASE,
    available INTEGER NOT NULL DEFAULT 1
);

-- USERACCESS: agency access of employees.

-- Further agencies whose records an employee may reach.
CREATE TABLE IF NOT EXISTS agencyaccess (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    perno TEXT COLLATE UNOCASE,
    agency TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS agencyaccess_perno ON agencyaccess (perno);
