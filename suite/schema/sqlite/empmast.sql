-- Suite database EMPMAST: employee master.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times DATETIME holding 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- EMPMAST: suite users, their logins and sessions. The password routines are C++ functions
-- registered on every connection.

CREATE TABLE IF NOT EXISTS users (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    username VARCHAR(15) NOT NULL UNIQUE COLLATE UNOCASE CHECK (length(username) <= 15),
    perno TEXT COLLATE UNOCASE,
    windowsusername TEXT COLLATE UNOCASE,
    usewindowsauthentication INTEGER NOT NULL DEFAULT 0,
    encryptedpassword VARCHAR(128) COLLATE BINARY,
    pwdlastchanged DATETIME,
    pwdchangenow INTEGER NOT NULL DEFAULT 0,
    failedloginattempts INTEGER NOT NULL DEFAULT 0,
    lockeduntil DATETIME,
    disabled INTEGER NOT NULL DEFAULT 0
);

-- One row: how logins are policed and how costly a password hash is.
CREATE TABLE IF NOT EXISTS loginpolicy (
    onerow INTEGER NOT NULL PRIMARY KEY DEFAULT 1 CHECK (onerow = 1),
    maxfailedattempts INTEGER NOT NULL DEFAULT 5,
    lockoutminutes INTEGER NOT NULL DEFAULT 15,
    maxpasswordagedays INTEGER NOT NULL DEFAULT 0,
    passwordhashcost INTEGER NOT NULL DEFAULT 10 CHECK (passwordhashcost BETWEEN 4 AND 31)
);
INSERT OR IGNORE INTO loginpolicy (onerow) VALUES (1);

CREATE TABLE IF NOT EXISTS loginsessions (
    sessionkey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    username TEXT NOT NULL COLLATE UNOCASE,
    modulename TEXT COLLATE UNOCASE,
    moduleversion TEXT COLLATE UNOCASE,
    logintime DATETIME NOT NULL,
    logouttime DATETIME
);

CREATE TABLE IF NOT EXISTS loginhistory (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    username TEXT COLLATE UNOCASE,
    attempttime DATETIME NOT NULL,
    success INTEGER NOT NULL,
    primarylogin INTEGER NOT NULL,
    modulename TEXT COLLATE UNOCASE,
    moduleversion TEXT COLLATE UNOCASE,
    sessionkey VARCHAR(22) COLLATE BINARY,
    outcome TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS loginhistory_username ON loginhistory (username, attempttime);

-- EMPMAST: the employee master (personnel number, name, unit, hidden and apparatus flags).
CREATE TABLE IF NOT EXISTS empmast (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    perno VARCHAR(15) COLLATE UNOCASE NOT NULL UNIQUE,
    name VARCHAR(40) COLLATE UNOCASE,
    lname VARCHAR(30) COLLATE UNOCASE,
    fname VARCHAR(30) COLLATE UNOCASE,
    mname VARCHAR(30) COLLATE UNOCASE,
    title VARCHAR(8) COLLATE UNOCASE,
    callno VARCHAR(5) COLLATE UNOCASE,
    unit VARCHAR(40) COLLATE UNOCASE,
    agency VARCHAR(4) COLLATE UNOCASE,
    primaryagency VARCHAR(4) COLLATE UNOCASE,
    ssn VARCHAR(11) COLLATE UNOCASE,
    empid VARCHAR(15) COLLATE UNOCASE,
    rank VARCHAR(30) COLLATE UNOCASE,
    division VARCHAR(25) COLLATE UNOCASE,
    office_no VARCHAR(13) COLLATE UNOCASE,
    badge_number VARCHAR(10) COLLATE UNOCASE,
    hide INTEGER NOT NULL DEFAULT 0,
    isapparatus INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_empmast_unit ON empmast (unit);
CREATE INDEX IF NOT EXISTS ix_empmast_name ON empmast (name);

-- EMPMAST: the employees' detail tables.
-- Date-time columns below are declared DATETIME (stored as the canonical text all the same) so
-- that readers know their type.

-- Employees' emergency contacts.
CREATE TABLE IF NOT EXISTS emergen (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    perno TEXT COLLATE UNOCASE,
    name TEXT COLLATE UNOCASE,
    relation TEXT COLLATE UNOCASE,
    phone TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS emergen_perno ON emergen (perno);

-- Employees' pictures.
CREATE TABLE IF NOT EXISTS picture (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    perno TEXT COLLATE UNOCASE,
    picture BLOB,
    picturedate DATETIME
);
CREATE INDEX IF NOT EXISTS picture_perno ON picture (perno);

-- Geography views given to an employee.
CREATE TABLE IF NOT EXISTS empmastgeoviewxref (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    fkeyempmast VARCHAR(22) COLLATE BINARY,
    fkeygeoview VARCHAR(22) COLLATE BINARY
);
CREATE INDEX IF NOT EXISTS empmastgeoviewxref_fkeyempmast ON empmastgeoviewxref (fkeyempmast);

-- Attributes given to an employee.
CREATE TABLE IF NOT EXISTS cfg_empmast_attrib (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    attrib_fkey VARCHAR(22) COLLATE BINARY,
    empmast_fkey VARCHAR(22) COLLATE BINARY
);
CREATE INDEX IF NOT EXISTS cfg_empmast_attrib_empmast_fkey ON cfg_empmast_attrib (empmast_fkey);

-- Named search states of the record lists, per user (PerNo) and list (ProgramName).
CREATE TABLE IF NOT EXISTS savedsearches (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    programname VARCHAR(50) COLLATE UNOCASE NOT NULL,
    perno VARCHAR(15) COLLATE UNOCASE NOT NULL,
    searchname VARCHAR(100) COLLATE UNOCASE,
    searchstate TEXT COLLATE BINARY,
    searchsummary TEXT COLLATE BINARY
);
CREATE INDEX IF NOT EXISTS savedsearches_owner ON savedsearches (programname, perno, searchname);

-- Recent failed logins per typed name, whether or not a user of that name exists, so that the
-- answers never tell a real name from an invented one. Kept by the password routines; a row
-- goes a day after its last failure.
CREATE TABLE IF NOT EXISTS loginfailures (
    username VARCHAR(128) NOT NULL PRIMARY KEY COLLATE UNOCASE,
    failedattempts INTEGER NOT NULL DEFAULT 0,
    lastfailure DATETIME NOT NULL,
    lockeduntil DATETIME
);
CREATE INDEX IF NOT EXISTS loginfailures_lastfailure ON loginfailures (lastfailure);
