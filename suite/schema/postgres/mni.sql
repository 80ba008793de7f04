-- Suite database MNI: master name index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- MNI: persons, aliases, street names, telephone numbers, addresses, occupations and the log.


GRANT USAGE ON SCHEMA mni TO tamorix_app;

-- Persons (master name number in zksoid) with their wanted and officer-safety flags.
CREATE TABLE IF NOT EXISTS mni.mni (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    mnino citext,
    zksoid citext,
    lname citext,
    fname citext,
    mname citext,
    title citext,
    dob timestamp,
    race citext,
    sex citext,
    height citext,
    weight citext,
    ssn citext,
    i_leo smallint NOT NULL DEFAULT 0,
    i_stateatt smallint NOT NULL DEFAULT 0,
    b_city citext,
    b_county citext,
    b_state citext,
    b_nation citext,
    citizen_of citext,
    approx_age citext,
    arrest smallint NOT NULL DEFAULT 0,
    waract smallint NOT NULL DEFAULT 0,
    waroth smallint NOT NULL DEFAULT 0,
    jailbook smallint NOT NULL DEFAULT 0,
    fi_request smallint NOT NULL DEFAULT 0,
    i_univpre smallint NOT NULL DEFAULT 0,
    i_violent smallint NOT NULL DEFAULT 0,
    hair citext,
    eyes citext
);
CREATE INDEX IF NOT EXISTS mni_zksoid ON mni.mni (zksoid);
CREATE INDEX IF NOT EXISTS mni_lname ON mni.mni (lname, fname);

-- Aliases.
CREATE TABLE IF NOT EXISTS mni.mni_aka (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    zksoid citext,
    lname citext,
    fname citext,
    mname citext,
    title citext,
    dob timestamp,
    "date" timestamp
);
CREATE INDEX IF NOT EXISTS mni_aka_zksoid ON mni.mni_aka (zksoid);

-- Street names.
CREATE TABLE IF NOT EXISTS mni.mni_snam (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    zksoid citext,
    streetname citext,
    "date" timestamp
);
CREATE INDEX IF NOT EXISTS mni_snam_zksoid ON mni.mni_snam (zksoid);

-- Telephone numbers.
CREATE TABLE IF NOT EXISTS mni.mni_phone (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    mnino citext,
    phone citext,
    phonetype integer,
    primarynumber smallint NOT NULL DEFAULT 0,
    "from" timestamp,
    "to" timestamp,
    "date" timestamp
);
CREATE INDEX IF NOT EXISTS mni_phone_mnino ON mni.mni_phone (mnino);

-- Addresses; the current one is marked.
CREATE TABLE IF NOT EXISTS mni.mni_add (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    zksoid citext,
    housenu citext,
    quad citext,
    street citext,
    housesu citext,
    city citext,
    state citext,
    zip citext,
    zone citext,
    distgrid citext,
    geosub2 citext,
    geosub3 citext,
    fkphonenum varchar(22),
    "from" timestamp,
    "to" timestamp,
    "date" timestamp,
    comment citext,
    latitude double precision,
    longitude double precision,
    email citext,
    currentadd smallint NOT NULL DEFAULT 0,
    verifyadd smallint NOT NULL DEFAULT 0,
    county citext
);
CREATE INDEX IF NOT EXISTS mni_add_zksoid ON mni.mni_add (zksoid);

-- Occupations.
CREATE TABLE IF NOT EXISTS mni.mni_occu (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    zksoid citext,
    "begin" timestamp,
    title citext,
    business citext,
    housenu citext,
    quad citext,
    street citext,
    housesu citext,
    city citext,
    state citext,
    zip citext,
    patrol citext,
    tract citext,
    fkphonenum varchar(22),
    comment citext,
    "from" timestamp,
    "to" timestamp,
    "end" timestamp,
    latitude double precision,
    longitude double precision,
    "date" timestamp,
    mbino citext
);
CREATE INDEX IF NOT EXISTS mni_occu_zksoid ON mni.mni_occu (zksoid);

-- Who looked at or changed a person, and when.
CREATE TABLE IF NOT EXISTS mni.mni_log (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    mnino citext,
    username citext,
    "date" timestamp,
    time timestamp,
    lname citext,
    fname citext,
    mname citext,
    title citext,
    dob timestamp,
    race citext,
    sex citext,
    log_action citext
);
CREATE INDEX IF NOT EXISTS mni_log_mnino ON mni.mni_log (mnino);

GRANT SELECT, INSERT, UPDATE, DELETE ON mni.mni, mni.mni_aka, mni.mni_snam, mni.mni_phone, mni.mni_add, mni.mni_occu, mni.mni_log TO tamorix_app;
