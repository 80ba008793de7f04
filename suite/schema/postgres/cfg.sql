-- Suite database CFG: master configuration (ConnectLib, agencies, shared settings).
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- ConnectLib: each program's connection string, help and log paths, by program id (case-blind).
CREATE TABLE IF NOT EXISTS connectlib (
    programid citext NOT NULL PRIMARY KEY,
    connstring citext,
    useinitial SMALLINT NOT NULL DEFAULT 0,
    helpfile citext,
    logfile citext
);
