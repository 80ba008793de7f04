-- Suite database ARREST: arrests.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- ARREST: arrests, the persons arrested and the arrest texts.


GRANT USAGE ON SCHEMA arrest TO tamorix_app;

-- Arrests.
CREATE TABLE IF NOT EXISTS arrest.arrest (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    arrestno citext,
    reportdate timestamp,
    occur_date timestamp,
    reportingofficer citext,
    offenseno citext,
    finished smallint NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS arrest_arrestno ON arrest.arrest (arrestno);

-- Persons arrested, by master name number; code is the age group of the juvenile test.
CREATE TABLE IF NOT EXISTS arrest.arr_per (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    arrestno citext,
    zksoid citext,
    lname citext,
    fname citext,
    dob timestamp,
    arresttype citext,
    warstatus citext,
    code citext,
    showcode citext
);
CREATE INDEX IF NOT EXISTS arr_per_zksoid ON arrest.arr_per (zksoid);
CREATE INDEX IF NOT EXISTS arr_per_arrestno ON arrest.arr_per (arrestno);

-- Arrest texts: group 1 arrest types, groups 2 and 3 warrant statuses.
CREATE TABLE IF NOT EXISTS arrest.cfgarrtype (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    groupid integer,
    code citext,
    shortdescr citext,
    descript citext
);
CREATE INDEX IF NOT EXISTS cfgarrtype_groupid ON arrest.cfgarrtype (groupid, code);

-- The persons of the arrests as the suite shows them.
CREATE OR REPLACE VIEW arrest.vwkv_arr_per AS
SELECT p.uniquekey, p.arrestno, p.zksoid, p.lname, p.fname, p.dob, p.arresttype, p.warstatus, p.code, p.showcode
  FROM arrest.arr_per p;

GRANT SELECT, INSERT, UPDATE, DELETE ON arrest.arrest, arrest.arr_per, arrest.cfgarrtype TO tamorix_app;
GRANT SELECT ON arrest.vwkv_arr_per TO tamorix_app;
