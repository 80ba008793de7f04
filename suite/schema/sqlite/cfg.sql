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
