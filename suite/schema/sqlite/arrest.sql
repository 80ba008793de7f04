-- Suite database ARREST: arrests.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- ARREST: arrests, the persons arrested and the arrest texts.
-- Date-time columns below are declared DATETIME (stored as the canonical text all the same) so
-- that readers know their type.

-- Arrests.
CREATE TABLE IF NOT EXISTS arrest (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    arrestno TEXT COLLATE UNOCASE,
    reportdate DATETIME,
    occur_date DATETIME,
    reportingofficer TEXT COLLATE UNOCASE,
    offenseno TEXT COLLATE UNOCASE,
    finished INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS arrest_arrestno ON arrest (arrestno);

-- Persons arrested, by master name number; code is the age group of the juvenile test.
CREATE TABLE IF NOT EXISTS arr_per (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    arrestno TEXT COLLATE UNOCASE,
    zksoid TEXT COLLATE UNOCASE,
    lname TEXT COLLATE UNOCASE,
    fname TEXT COLLATE UNOCASE,
    dob DATETIME,
    arresttype TEXT COLLATE UNOCASE,
    warstatus TEXT COLLATE UNOCASE,
    code TEXT COLLATE UNOCASE,
    showcode TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS arr_per_zksoid ON arr_per (zksoid);
CREATE INDEX IF NOT EXISTS arr_per_arrestno ON arr_per (arrestno);

-- Arrest texts: group 1 arrest types, groups 2 and 3 warrant statuses.
CREATE TABLE IF NOT EXISTS cfgarrtype (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    groupid INTEGER,
    code TEXT COLLATE UNOCASE,
    shortdescr TEXT COLLATE UNOCASE,
    descript TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS cfgarrtype_groupid ON cfgarrtype (groupid, code);

-- The persons of the arrests as the suite shows them.
CREATE VIEW IF NOT EXISTS vwkv_arr_per AS
SELECT p.uniquekey, p.arrestno, p.zksoid, p.lname, p.fname, p.dob, p.arresttype, p.warstatus, p.code, p.showcode
  FROM arr_per p;
