-- Suite database MNI: master name index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- MNI: persons, aliases, street names, telephone numbers, addresses, occupations and the log.
-- Date-time columns below are declared DATETIME (stored as the canonical text all the same) so
-- that readers know their type.

-- Persons (master name number in zksoid) with their wanted and officer-safety flags.
CREATE TABLE IF NOT EXISTS mni (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE UNOCASE,
    zksoid TEXT COLLATE UNOCASE,
    lname TEXT COLLATE UNOCASE,
    fname TEXT COLLATE UNOCASE,
    mname TEXT COLLATE UNOCASE,
    title TEXT COLLATE UNOCASE,
    dob DATETIME,
    race TEXT COLLATE UNOCASE,
    sex TEXT COLLATE UNOCASE,
    height TEXT COLLATE UNOCASE,
    weight TEXT COLLATE UNOCASE,
    ssn TEXT COLLATE UNOCASE,
    i_leo INTEGER NOT NULL DEFAULT 0,
    i_stateatt INTEGER NOT NULL DEFAULT 0,
    b_city TEXT COLLATE UNOCASE,
    b_county TEXT COLLATE UNOCASE,
    b_state TEXT COLLATE UNOCASE,
    b_nation TEXT COLLATE UNOCASE,
    citizen_of TEXT COLLATE UNOCASE,
    approx_age TEXT COLLATE UNOCASE,
    arrest INTEGER NOT NULL DEFAULT 0,
    waract INTEGER NOT NULL DEFAULT 0,
    waroth INTEGER NOT NULL DEFAULT 0,
    jailbook INTEGER NOT NULL DEFAULT 0,
    fi_request INTEGER NOT NULL DEFAULT 0,
    i_univpre INTEGER NOT NULL DEFAULT 0,
    i_violent INTEGER NOT NULL DEFAULT 0,
    hair TEXT COLLATE UNOCASE,
    eyes TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS mni_zksoid ON mni (zksoid);
CREATE INDEX IF NOT EXISTS mni_lname ON mni (lname, fname);

-- Aliases.
CREATE TABLE IF NOT EXISTS mni_aka (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE UNOCASE,
    lname TEXT COLLATE UNOCASE,
    fname TEXT COLLATE UNOCASE,
    mname TEXT COLLATE UNOCASE,
    title TEXT COLLATE UNOCASE,
    dob DATETIME,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_aka_zksoid ON mni_aka (zksoid);

-- Street names.
CREATE TABLE IF NOT EXISTS mni_snam (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE UNOCASE,
    streetname TEXT COLLATE UNOCASE,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_snam_zksoid ON mni_snam (zksoid);

-- Telephone numbers.
CREATE TABLE IF NOT EXISTS mni_phone (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE UNOCASE,
    phone TEXT COLLATE UNOCASE,
    phonetype INTEGER,
    primarynumber INTEGER NOT NULL DEFAULT 0,
    "from" DATETIME,
    "to" DATETIME,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_phone_mnino ON mni_phone (mnino);

-- Addresses; the current one is marked.
CREATE TABLE IF NOT EXISTS mni_add (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE UNOCASE,
    housenu TEXT COLLATE UNOCASE,
    quad TEXT COLLATE UNOCASE,
    street TEXT COLLATE UNOCASE,
    housesu TEXT COLLATE UNOCASE,
    city TEXT COLLATE UNOCASE,
    state TEXT COLLATE UNOCASE,
    zip TEXT COLLATE UNOCASE,
    zone TEXT COLLATE UNOCASE,
    distgrid TEXT COLLATE UNOCASE,
    geosub2 TEXT COLLATE UNOCASE,
    geosub3 TEXT COLLATE UNOCASE,
    fkphonenum VARCHAR(22) COLLATE BINARY,
    "from" DATETIME,
    "to" DATETIME,
    "date" DATETIME,
    comment TEXT COLLATE UNOCASE,
    latitude REAL,
    longitude REAL,
    email TEXT COLLATE UNOCASE,
    currentadd INTEGER NOT NULL DEFAULT 0,
    verifyadd INTEGER NOT NULL DEFAULT 0,
    county TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS mni_add_zksoid ON mni_add (zksoid);

-- Occupations.
CREATE TABLE IF NOT EXISTS mni_occu (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE UNOCASE,
    "begin" DATETIME,
    title TEXT COLLATE UNOCASE,
    business TEXT COLLATE UNOCASE,
    housenu TEXT COLLATE UNOCASE,
    quad TEXT COLLATE UNOCASE,
    street TEXT COLLATE UNOCASE,
    housesu TEXT COLLATE UNOCASE,
    city TEXT COLLATE UNOCASE,
    state TEXT COLLATE UNOCASE,
    zip TEXT COLLATE UNOCASE,
    patrol TEXT COLLATE UNOCASE,
    tract TEXT COLLATE UNOCASE,
    fkphonenum VARCHAR(22) COLLATE BINARY,
    comment TEXT COLLATE UNOCASE,
    "from" DATETIME,
    "to" DATETIME,
    "end" DATETIME,
    latitude REAL,
    longitude REAL,
    "date" DATETIME,
    mbino TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS mni_occu_zksoid ON mni_occu (zksoid);

-- Who looked at or changed a person, and when.
CREATE TABLE IF NOT EXISTS mni_log (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE UNOCASE,
    username TEXT COLLATE UNOCASE,
    "date" DATETIME,
    time DATETIME,
    lname TEXT COLLATE UNOCASE,
    fname TEXT COLLATE UNOCASE,
    mname TEXT COLLATE UNOCASE,
    title TEXT COLLATE UNOCASE,
    dob DATETIME,
    race TEXT COLLATE UNOCASE,
    sex TEXT COLLATE UNOCASE,
    log_action TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS mni_log_mnino ON mni_log (mnino);
