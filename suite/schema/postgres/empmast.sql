-- Suite database EMPMAST: employee master.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- EMPMAST: the employee master (personnel number, name, unit, hidden and apparatus flags).
CREATE TABLE IF NOT EXISTS empmast (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    perno citext NOT NULL UNIQUE,
    name citext,
    lname citext,
    fname citext,
    mname citext,
    title citext,
    callno citext,
    unit citext,
    agency citext,
    primaryagency citext,
    ssn citext,
    empid citext,
    rank citext,
    division citext,
    office_no citext,
    badge_number citext,
    hide SMALLINT NOT NULL DEFAULT 0,
    isapparatus SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_empmast_unit ON empmast (unit);
CREATE INDEX IF NOT EXISTS ix_empmast_name ON empmast (name);
