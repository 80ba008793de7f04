-- Suite database CAD: computer-aided dispatch.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- CAD: the captions the suite gives its geography areas.

CREATE TABLE IF NOT EXISTS cfg_geoareanames (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    geo_primary_name TEXT COLLATE UNOCASE,
    geo_law_sub1_name TEXT COLLATE UNOCASE,
    geo_law_sub2_name TEXT COLLATE UNOCASE,
    geo_law_sub3_name TEXT COLLATE UNOCASE,
    geo_fire_sub1_name TEXT COLLATE UNOCASE,
    geo_fire_sub2_name TEXT COLLATE UNOCASE,
    geo_fire_sub3_name TEXT COLLATE UNOCASE,
    geo_ems_sub1_name TEXT COLLATE UNOCASE,
    geo_ems_sub2_name TEXT COLLATE UNOCASE,
    geo_ems_sub3_name TEXT COLLATE UNOCASE
);

-- One row: the captions of the first row of the caption table.
CREATE VIEW IF NOT EXISTS vwkv_cfggeoareanames AS
SELECT geo_primary_name, geo_law_sub1_name, geo_law_sub2_name, geo_law_sub3_name,
       geo_fire_sub1_name, geo_fire_sub2_name, geo_fire_sub3_name,
       geo_ems_sub1_name, geo_ems_sub2_name, geo_ems_sub3_name
  FROM cfg_geoareanames
 ORDER BY uniquekey
 LIMIT 1;

-- CAD: dispatch geography, alarm locations and geography views.

-- Dispatch geography: street ranges with their areas.
CREATE TABLE IF NOT EXISTS cadgeo (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    street TEXT COLLATE UNOCASE,
    lowaddress INTEGER,
    highaddress INTEGER,
    quad TEXT COLLATE UNOCASE,
    city TEXT COLLATE UNOCASE,
    state TEXT COLLATE UNOCASE,
    zip TEXT COLLATE UNOCASE,
    county TEXT COLLATE UNOCASE,
    geo_primary_area TEXT COLLATE UNOCASE,
    geo_law_sub1 TEXT COLLATE UNOCASE,
    geo_law_sub2 TEXT COLLATE UNOCASE,
    geo_law_sub3 TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS cadgeo_street ON cadgeo (street);

-- Alarm locations.
CREATE TABLE IF NOT EXISTS cfg_alrm (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    alarm_location TEXT COLLATE UNOCASE,
    description TEXT COLLATE UNOCASE
);

-- Geography views an employee may be given.
CREATE TABLE IF NOT EXISTS cfg_geo_views (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    descript TEXT COLLATE UNOCASE
);
