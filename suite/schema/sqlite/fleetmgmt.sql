-- Suite database FLEETMGMT: fleet management.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- FLEETMGMT: fleet vehicles.

-- Fleet vehicles, assigned to an employee by personnel number.
CREATE TABLE IF NOT EXISTS vehicle (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    vehicleno TEXT COLLATE UNOCASE,
    assignno TEXT COLLATE UNOCASE,
    year INTEGER,
    make TEXT COLLATE UNOCASE,
    model TEXT COLLATE UNOCASE,
    color TEXT COLLATE UNOCASE,
    plate TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS vehicle_assignno ON vehicle (assignno);
