-- Suite database FLEETMGMT: fleet management.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- FLEETMGMT: fleet vehicles.


GRANT USAGE ON SCHEMA fleetmgmt TO tamorix_app;

-- Fleet vehicles, assigned to an employee by personnel number.
CREATE TABLE IF NOT EXISTS fleetmgmt.vehicle (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    vehicleno citext,
    assignno citext,
    year integer,
    make citext,
    model citext,
    color citext,
    plate citext
);
CREATE INDEX IF NOT EXISTS vehicle_assignno ON fleetmgmt.vehicle (assignno);

GRANT SELECT, INSERT, UPDATE, DELETE ON fleetmgmt.vehicle TO tamorix_app;
