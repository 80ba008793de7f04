-- Suite database MNI: master name index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE NOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- MNI: persons, aliases, street names, telephone numbers, addresses, occupations and the log.
-- Date-time columns below are declared DATETIME (stored as the canonical text all the same) so
-- that readers know their type.

-- Persons (master name number in zksoid) with their wanted flags.
CREATE TABLE IF NOT EXISTS mni (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE NOCASE,
    zksoid TEXT COLLATE NOCASE,
    lname TEXT COLLATE NOCASE,
    fname TEXT COLLATE NOCASE,
    mname TEXT COLLATE NOCASE,
    title TEXT COLLATE NOCASE,
    dob DATETIME,
    race TEXT COLLATE NOCASE,
    sex TEXT COLLATE NOCASE,
    height TEXT COLLATE NOCASE,
    weight TEXT COLLATE NOCASE,
    ssn TEXT COLLATE NOCASE,
    i_leo INTEGER NOT NULL DEFAULT 0,
    i_stateatt INTEGER NOT NULL DEFAULT 0,
    b_city TEXT COLLATE NOCASE,
    b_county TEXT COLLATE NOCASE,
    b_state TEXT COLLATE NOCASE,
    b_nation TEXT COLLATE NOCASE,
    citizen_of TEXT COLLATE NOCASE,
    approx_age TEXT COLLATE NOCASE,
    arrest INTEGER NOT NULL DEFAULT 0,
    waract INTEGER NOT NULL DEFAULT 0,
    waroth INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS mni_zksoid ON mni (zksoid);
CREATE INDEX IF NOT EXISTS mni_lname ON mni (lname, fname);

-- Aliases.
CREATE TABLE IF NOT EXISTS mni_aka (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE NOCASE,
    lname TEXT COLLATE NOCASE,
    fname TEXT COLLATE NOCASE,
    mname TEXT COLLATE NOCASE,
    title TEXT COLLATE NOCASE,
    dob DATETIME,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_aka_zksoid ON mni_aka (zksoid);

-- Street names.
CREATE TABLE IF NOT EXISTS mni_snam (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE NOCASE,
    streetname TEXT COLLATE NOCASE,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_snam_zksoid ON mni_snam (zksoid);

-- Telephone numbers.
CREATE TABLE IF NOT EXISTS mni_phone (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE NOCASE,
    phone TEXT COLLATE NOCASE,
    phonetype INTEGER,
    primarynumber INTEGER NOT NULL DEFAULT 0,
    "from" DATETIME,
    "to" DATETIME,
    "date" DATETIME
);
CREATE INDEX IF NOT EXISTS mni_phone_mnino ON mni_phone (mnino);

-- Addresses; the current one is marked.
CREATE TABLE IF NOT EXISTS mni_add (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE NOCASE,
    housenu TEXT COLLATE NOCASE,
    quad TEXT COLLATE NOCASE,
    street TEXT COLLATE NOCASE,
    housesu TEXT COLLATE NOCASE,
    city TEXT COLLATE NOCASE,
    state TEXT COLLATE NOCASE,
    zip TEXT COLLATE NOCASE,
    zone TEXT COLLATE NOCASE,
    distgrid TEXT COLLATE NOCASE,
    geosub2 TEXT COLLATE NOCASE,
    geosub3 TEXT COLLATE NOCASE,
    fkphonenum TEXT COLLATE BINARY,
    "from" DATETIME,
    "to" DATETIME,
    "date" DATETIME,
    comment TEXT COLLATE NOCASE,
    latitude REAL,
    longitude REAL,
    email TEXT COLLATE NOCASE,
    currentadd INTEGER NOT NULL DEFAULT 0,
    verifyadd INTEGER NOT NULL DEFAULT 0,
    county TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS mni_add_zksoid ON mni_add (zksoid);

-- Occupations.
CREATE TABLE IF NOT EXISTS mni_occu (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    zksoid TEXT COLLATE NOCASE,
    "begin" DATETIME,
    title TEXT COLLATE NOCASE,
    business TEXT COLLATE NOCASE,
    housenu TEXT COLLATE NOCASE,
    quad TEXT COLLATE NOCASE,
    street TEXT COLLATE NOCASE,
    housesu TEXT COLLATE NOCASE,
    city TEXT COLLATE NOCASE,
    state TEXT COLLATE NOCASE,
    zip TEXT COLLATE NOCASE,
    patrol TEXT COLLATE NOCASE,
    tract TEXT COLLATE NOCASE,
    fkphonenum TEXT COLLATE BINARY,
    comment TEXT COLLATE NOCASE,
    "from" DATETIME,
    "to" DATETIME,
    "end" DATETIME,
    latitude REAL,
    longitude REAL,
    "date" DATETIME,
    mbino TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS mni_occu_zksoid ON mni_occu (zksoid);

-- Who looked at or changed a person, and when.
CREATE TABLE IF NOT EXISTS mni_log (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    mnino TEXT COLLATE NOCASE,
    username TEXT COLLATE NOCASE,
    "date" DATETIME,
    time DATETIME,
    lname TEXT COLLATE NOCASE,
    fname TEXT COLLATE NOCASE,
    mname TEXT COLLATE NOCASE,
    title TEXT COLLATE NOCASE,
    dob DATETIME,
    race TEXT COLLATE NOCASE,
    sex TEXT COLLATE NOCASE,
    log_action TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS mni_log_mnino ON mni_log (mnino);
