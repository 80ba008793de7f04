-- Suite database KVADMIN: suite administration.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- kvadmin: record locks. A lock is a session advisory lock on the first 8 bytes of the SHA-256
-- of its name; this table names its holder (backend pid and start time) and is trusted only
-- while that backend holds the advisory lock. Unlogged: nothing here outlives its sessions'
-- meaning, so a crash may empty it.

DO $roles$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tamorix_app') THEN
        CREATE ROLE tamorix_app LOGIN;
    END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL; -- created by a concurrent bootstrap
END
$roles$;

CREATE UNLOGGED TABLE IF NOT EXISTS kvadmin.recordlocks (
    lockname     text NOT NULL PRIMARY KEY,
    databasename varchar(30),
    tablename    varchar(100),
    uniquekey    varchar(22),
    computername varchar(30),
    username     varchar(30),
    programname  varchar(30),
    timelocked   timestamp NOT NULL,
    backendpid   integer NOT NULL,
    backendstart timestamptz
);
GRANT USAGE ON SCHEMA kvadmin TO tamorix_app;
GRANT SELECT, INSERT, UPDATE, DELETE ON kvadmin.recordlocks TO tamorix_app;
