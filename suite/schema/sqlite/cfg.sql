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

-- CFG: units, logos, area code, choice lists, divisions, courts, property types and the
-- employee-master look-ups.
-- Date-time columns below are declared DATETIME (stored as the canonical text all the same) so
-- that readers know their type.

-- Units of the agencies.
CREATE TABLE IF NOT EXISTS cfgunit (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    org_abbrev TEXT COLLATE NOCASE,
    org_unit TEXT COLLATE NOCASE,
    unitdesc TEXT COLLATE NOCASE,
    geo_primary_area TEXT COLLATE NOCASE,
    inuse INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS cfgunit_org_abbrev ON cfgunit (org_abbrev, org_unit);

-- The agencies' logos (JPEG).
CREATE TABLE IF NOT EXISTS cfglogo (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    agency TEXT COLLATE BINARY,
    description TEXT COLLATE NOCASE,
    agencylogo BLOB
);
CREATE INDEX IF NOT EXISTS cfglogo_agency ON cfglogo (agency);

-- One row: the default telephone area code.
CREATE TABLE IF NOT EXISTS areacode (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    areacode TEXT COLLATE NOCASE
);

-- Choice lists by group, in priority order.
CREATE TABLE IF NOT EXISTS cfgchoices (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    groupid TEXT COLLATE NOCASE,
    priority INTEGER,
    shortdescr TEXT COLLATE NOCASE,
    longdescr TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS cfgchoices_groupid ON cfgchoices (groupid, priority);

-- Divisions of the agency; employees name theirs by row key.
CREATE TABLE IF NOT EXISTS cfgdivisions (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    division TEXT COLLATE NOCASE,
    description TEXT COLLATE NOCASE
);

-- Courts.
CREATE TABLE IF NOT EXISTS cfgcourttypes (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    courtcode TEXT COLLATE NOCASE,
    courtdesc TEXT COLLATE NOCASE
);

-- Property types, with who changed them last.
CREATE TABLE IF NOT EXISTS cfgpropertytype (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    propertytype TEXT COLLATE NOCASE,
    description TEXT COLLATE NOCASE,
    lastmodified DATETIME,
    modifiedby TEXT COLLATE NOCASE
);

-- Identification-card types.
CREATE TABLE IF NOT EXISTS cfgid (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    description TEXT COLLATE NOCASE,
    idtype TEXT COLLATE NOCASE
);

-- Roles of a unit.
CREATE TABLE IF NOT EXISTS cfgunit_roles (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    id TEXT COLLATE NOCASE,
    description TEXT COLLATE NOCASE
);

-- Stations.
CREATE TABLE IF NOT EXISTS cfgstation (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    station TEXT COLLATE NOCASE,
    description TEXT COLLATE NOCASE
);

-- Employee attributes.
CREATE TABLE IF NOT EXISTS cfgattributes (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    attrib_id TEXT COLLATE NOCASE,
    attrib_desc TEXT COLLATE NOCASE
);

-- Unit types.
CREATE TABLE IF NOT EXISTS cfgunit_types (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    unittype TEXT COLLATE NOCASE,
    description TEXT COLLATE NOCASE
);
