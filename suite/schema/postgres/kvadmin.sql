-- Suite database KVADMIN: suite administration.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- kvadmin: row keys made on the server.


-- NEWID(): a new GUID, reachable from every schema.
CREATE OR REPLACE FUNCTION public.newid()
RETURNS uuid
LANGUAGE sql VOLATILE
AS $fn$ SELECT gen_random_uuid() $fn$;

-- The 22-character row key of a GUID: its hex digits read in groups of three from the end
-- (the first group holds what is left), each group written as two digits of the key alphabet.
CREATE OR REPLACE FUNCTION kvadmin.fnkv_getuniqueid(guid text)
RETURNS varchar
LANGUAGE plpgsql IMMUTABLE STRICT
AS $fn$
DECLARE
    c_alphabet constant text := '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|';
    v_hex text := upper(regexp_replace(guid, '[^0-9A-Fa-f]', '', 'g'));
    v_end integer := length(v_hex);
    v_start integer;
    v_value integer;
    v_key text := '';
BEGIN
    WHILE v_end > 0 LOOP
        v_start := greatest(1, v_end - 2);
        v_value := ('x' || lpad(substr(v_hex, v_start, v_end - v_start + 1), 8, '0'))::bit(32)::integer;
        v_key := substr(c_alphabet, v_value / 64 + 1, 1) || substr(c_alphabet, v_value % 64 + 1, 1) || v_key;
        v_end := v_start - 1;
    END LOOP;
    RETURN v_key;
END
$fn$;

CREATE OR REPLACE FUNCTION kvadmin.fnkv_getuniqueid(guid uuid)
RETURNS varchar
LANGUAGE sql IMMUTABLE STRICT
AS $fn$ SELECT kvadmin.fnkv_getuniqueid(guid::text) $fn$;

GRANT USAGE ON SCHEMA kvadmin TO tamorix_app;

-- kvadmin: record locks. A lock is a session advisory lock on the first 8 bytes of the SHA-256
-- of its name; this table names its holder (backend pid and start time) and is trusted only
-- while that backend holds the advisory lock. Unlogged: nothing here outlives its sessions'
-- meaning, so a crash may empty it.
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
GRANT SELECT, INSERT, UPDATE, DELETE ON kvadmin.recordlocks TO tamorix_app;
