-- Suite database CFG: master configuration (ConnectLib, agencies, shared settings).
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- ConnectLib: each program's connection string, help and log paths, by program id (case-blind).
CREATE TABLE IF NOT EXISTS connectlib (
    programid VARCHAR(50) COLLATE UNOCASE NOT NULL PRIMARY KEY,
    connstring VARCHAR(1000) COLLATE UNOCASE,
    useinitial INTEGER NOT NULL DEFAULT 0,
    helpfile VARCHAR(255) COLLATE UNOCASE,
    logfile VARCHAR(255) COLLATE UNOCASE
);

-- CFG: agencies, shared settings and number allocation. kvsp_GetNextNumber and
-- fnkv_IsJuvenile2 are C++ routines registered on every connection.

CREATE TABLE IF NOT EXISTS cfgagncy (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    org TEXT COLLATE UNOCASE,
    org_abbrev VARCHAR(4) NOT NULL UNIQUE COLLATE UNOCASE CHECK (length(org_abbrev) BETWEEN 1 AND 4),
    org_county TEXT COLLATE UNOCASE,
    org_state TEXT COLLATE UNOCASE,
    org_statea TEXT COLLATE UNOCASE,
    org_head TEXT COLLATE UNOCASE,
    org_title TEXT COLLATE UNOCASE,
    org_add TEXT COLLATE UNOCASE,
    org_city TEXT COLLATE UNOCASE,
    org_zip TEXT COLLATE UNOCASE,
    org_madd TEXT COLLATE UNOCASE,
    org_mcity TEXT COLLATE UNOCASE,
    org_mstate TEXT COLLATE UNOCASE,
    org_mzip TEXT COLLATE UNOCASE,
    org_phone TEXT COLLATE UNOCASE,
    ori TEXT COLLATE UNOCASE,
    pop_served INTEGER,
    "primary" INTEGER NOT NULL DEFAULT 0,
    serverkey VARCHAR(22) COLLATE BINARY
);

CREATE TABLE IF NOT EXISTS sharedini (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    variablegroup TEXT NOT NULL COLLATE UNOCASE,
    variableid TEXT NOT NULL COLLATE UNOCASE,
    variablevalue TEXT COLLATE UNOCASE,
    UNIQUE (variablegroup, variableid)
);

-- The last serial given per number type, agency and server, and the year it belongs to.
CREATE TABLE IF NOT EXISTS cfgnextnumber (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    type TEXT NOT NULL COLLATE UNOCASE,
    agency TEXT NOT NULL COLLATE UNOCASE,
    serverkey VARCHAR(22) NOT NULL DEFAULT '' COLLATE BINARY,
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
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    org_abbrev TEXT COLLATE UNOCASE,
    org_unit TEXT COLLATE UNOCASE,
    unitdesc TEXT COLLATE UNOCASE,
    geo_primary_area TEXT COLLATE UNOCASE,
    inuse INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS cfgunit_org_abbrev ON cfgunit (org_abbrev, org_unit);

-- The agencies' logos (JPEG).
CREATE TABLE IF NOT EXISTS cfglogo (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    agency VARCHAR(22) COLLATE BINARY,
    description TEXT COLLATE UNOCASE,
    agencylogo BLOB
);
CREATE INDEX IF NOT EXISTS cfglogo_agency ON cfglogo (agency);

-- One row: the default telephone area code.
CREATE TABLE IF NOT EXISTS areacode (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    areacode TEXT COLLATE UNOCASE
);

-- Choice lists by group, in priority order. A choice stored elsewhere is stored by its ChoiceID,
-- unique across every group, so a look-up in all groups finds one choice.
CREATE TABLE IF NOT EXISTS cfgchoices (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    groupid TEXT COLLATE UNOCASE,
    priority INTEGER,
    shortdescr TEXT COLLATE UNOCASE,
    longdescr TEXT COLLATE UNOCASE,
    choiceid VARCHAR(20) COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS cfgchoices_groupid ON cfgchoices (groupid, priority);
CREATE UNIQUE INDEX IF NOT EXISTS cfgchoices_choiceid ON cfgchoices (choiceid);

-- Divisions of the agency; employees name theirs by row key.
CREATE TABLE IF NOT EXISTS cfgdivisions (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    division TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE
);

-- Courts.
CREATE TABLE IF NOT EXISTS cfgcourttypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    courtcode TEXT COLLATE UNOCASE,
    courtdesc TEXT COLLATE UNOCASE
);

-- Property types, with who changed them last.
CREATE TABLE IF NOT EXISTS cfgpropertytype (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    propertytype TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE,
    lastmodified DATETIME,
    modifiedby TEXT COLLATE UNOCASE
);

-- Identification-card types.
CREATE TABLE IF NOT EXISTS cfgid (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    description TEXT COLLATE UNOCASE,
    idtype TEXT COLLATE UNOCASE
);

-- Roles of a unit.
CREATE TABLE IF NOT EXISTS cfgunit_roles (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    id TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE
);

-- Stations.
CREATE TABLE IF NOT EXISTS cfgstation (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    station TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE
);

-- Employee attributes.
CREATE TABLE IF NOT EXISTS cfgattributes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    attrib_id TEXT COLLATE UNOCASE,
    attrib_desc TEXT COLLATE UNOCASE
);

-- Unit types.
CREATE TABLE IF NOT EXISTS cfgunit_types (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    unittype TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE
);

-- The agencies' IP cameras, by name (unique per agency, case-blind); the password is stored as
-- typed.
CREATE TABLE IF NOT EXISTS cfgipcamera (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    cameraname VARCHAR(25) NOT NULL COLLATE UNOCASE,
    cameraurl VARCHAR(100) COLLATE UNOCASE,
    username VARCHAR(25) COLLATE UNOCASE,
    password VARCHAR(15) COLLATE UNOCASE,
    rotationangle INTEGER NOT NULL DEFAULT 0,
    agencyfkey VARCHAR(22) NOT NULL COLLATE BINARY,
    UNIQUE (agencyfkey, cameraname)
);
