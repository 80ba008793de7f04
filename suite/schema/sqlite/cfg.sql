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

-- CFG: agencies, shared settings and number allocation. kvsp_GetNextNumber and
-- fnkv_IsJuvenile2 are C++ routines registered on every connection.

CREATE TABLE IF NOT EXISTS cfgagncy (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    org TEXT COLLATE NOCASE,
    org_abbrev TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(org_abbrev) BETWEEN 1 AND 4),
    org_county TEXT COLLATE NOCASE,
    org_state TEXT COLLATE NOCASE,
    org_statea TEXT COLLATE NOCASE,
    org_head TEXT COLLATE NOCASE,
    org_title TEXT COLLATE NOCASE,
    org_add TEXT COLLATE NOCASE,
    org_city TEXT COLLATE NOCASE,
    org_zip TEXT COLLATE NOCASE,
    org_madd TEXT COLLATE NOCASE,
    org_mcity TEXT COLLATE NOCASE,
    org_mstate TEXT COLLATE NOCASE,
    org_mzip TEXT COLLATE NOCASE,
    org_phone TEXT COLLATE NOCASE,
    ori TEXT COLLATE NOCASE,
    pop_served INTEGER,
    "primary" INTEGER NOT NULL DEFAULT 0,
    serverkey TEXT COLLATE BINARY
);

CREATE TABLE IF NOT EXISTS sharedini (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    variablegroup TEXT NOT NULL COLLATE NOCASE,
    variableid TEXT NOT NULL COLLATE NOCASE,
    variablevalue TEXT COLLATE NOCASE,
    UNIQUE (variablegroup, variableid)
);

-- The last serial given per number type, agency and server, and the year it belongs to.
CREATE TABLE IF NOT EXISTS cfgnextnumber (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    type TEXT NOT NULL COLLATE NOCASE,
    agency TEXT NOT NULL COLLATE NOCASE,
    serverkey TEXT NOT NULL DEFAULT '' COLLATE BINARY,
    numberyear INTEGER NOT NULL,
    lastnumber INTEGER NOT NULL,
    UNIQUE (type, agency, serverkey)
);
