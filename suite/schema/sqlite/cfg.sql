-- Suite database CFG: master configuration (ConnectLib, agencies, shared settings).
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE NOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- ConnectLib: each program's connection string, help and log paths, by program id (case-blind).
CREATE TABLE IF NOT EXISTS connectlib (
    programid VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    connstring VARCHAR(1000) COLLATE NOCASE,
    useinitial INTEGER NOT NULL DEFAULT 0,
    helpfile VARCHAR(255) COLLATE NOCASE,
    logfile VARCHAR(255) COLLATE NOCASE
);
