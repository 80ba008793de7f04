-- Suite database CAD: computer-aided dispatch.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no BOOLEAN 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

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

-- Dispatch geography: one side of a street's house-number range (or a place, or an
-- intersection) with its areas.
CREATE TABLE IF NOT EXISTS cadgeo (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    street VARCHAR(30) COLLATE UNOCASE,
    direction VARCHAR(2) COLLATE UNOCASE,
    range_from INTEGER,
    range_to INTEGER,
    odd_even VARCHAR(1) COLLATE UNOCASE,
    cross1 VARCHAR(30) COLLATE UNOCASE,
    cross2 VARCHAR(30) COLLATE UNOCASE,
    cross1_lookup BOOLEAN DEFAULT 0,
    cross2_lookup BOOLEAN DEFAULT 0,
    city VARCHAR(18) COLLATE UNOCASE,
    state VARCHAR(2) COLLATE UNOCASE,
    zip VARCHAR(10) COLLATE UNOCASE,
    county TEXT COLLATE UNOCASE,
    placename VARCHAR(55) COLLATE UNOCASE,
    qk_place VARCHAR(10) COLLATE UNOCASE,
    geo_primary_area VARCHAR(4) COLLATE UNOCASE,
    geo_law_sub1 VARCHAR(4) COLLATE UNOCASE,
    geo_law_sub2 VARCHAR(4) COLLATE UNOCASE,
    geo_law_sub3 VARCHAR(4) COLLATE UNOCASE,
    geo_fire_sub1 VARCHAR(4) COLLATE UNOCASE,
    geo_fire_sub2 VARCHAR(4) COLLATE UNOCASE,
    geo_fire_sub3 VARCHAR(4) COLLATE UNOCASE,
    geo_ems_sub1 VARCHAR(4) COLLATE UNOCASE,
    geo_ems_sub2 VARCHAR(4) COLLATE UNOCASE,
    geo_ems_sub3 VARCHAR(4) COLLATE UNOCASE,
    dir1 VARCHAR(55) COLLATE UNOCASE,
    dir2 VARCHAR(55) COLLATE UNOCASE,
    dir3 VARCHAR(55) COLLATE UNOCASE,
    dir4 VARCHAR(55) COLLATE UNOCASE,
    dir5 VARCHAR(55) COLLATE UNOCASE,
    map_x REAL,
    map_y REAL
);
CREATE INDEX IF NOT EXISTS cadgeo_street ON cadgeo (street);
CREATE INDEX IF NOT EXISTS cadgeo_qk_place ON cadgeo (qk_place);
CREATE INDEX IF NOT EXISTS cadgeo_placename ON cadgeo (placename);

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
