-- Suite database MBI: master business index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- MBI: businesses.


GRANT USAGE ON SCHEMA mbi TO tamorix_app;

-- Businesses (master business number in zksobid).
CREATE TABLE IF NOT EXISTS mbi.mbi (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    zksobid citext,
    business citext,
    decalno citext,
    contact citext,
    phone1 citext,
    housenu citext,
    quad citext,
    street citext,
    housesu citext,
    city citext,
    state citext,
    zip citext
);
CREATE INDEX IF NOT EXISTS mbi_zksobid ON mbi.mbi (zksobid);
CREATE INDEX IF NOT EXISTS mbi_business ON mbi.mbi (business);

GRANT SELECT, INSERT, UPDATE, DELETE ON mbi.mbi TO tamorix_app;
