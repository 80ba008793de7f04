-- Suite database CAD: computer-aided dispatch.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no the domain flag (SMALLINT 0/1),
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- CAD: the captions the suite gives its geography areas.


GRANT USAGE ON SCHEMA cad TO tamorix_app;

CREATE TABLE IF NOT EXISTS cad.cfg_geoareanames (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    geo_primary_name citext,
    geo_law_sub1_name citext,
    geo_law_sub2_name citext,
    geo_law_sub3_name citext,
    geo_fire_sub1_name citext,
    geo_fire_sub2_name citext,
    geo_fire_sub3_name citext,
    geo_ems_sub1_name citext,
    geo_ems_sub2_name citext,
    geo_ems_sub3_name citext
);

-- One row: the captions of the first row of the caption table.
CREATE OR REPLACE VIEW cad.vwkv_cfggeoareanames AS
SELECT geo_primary_name, geo_law_sub1_name, geo_law_sub2_name, geo_law_sub3_name,
       geo_fire_sub1_name, geo_fire_sub2_name, geo_fire_sub3_name,
       geo_ems_sub1_name, geo_ems_sub2_name, geo_ems_sub3_name
  FROM cad.cfg_geoareanames
 ORDER BY uniquekey
 LIMIT 1;

GRANT SELECT ON cad.cfg_geoareanames, cad.vwkv_cfggeoareanames TO tamorix_app;

-- CAD: dispatch geography, alarm locations and geography views.

-- Dispatch geography: one side of a street's house-number range (or a place, or an
-- intersection) with its areas.
CREATE TABLE IF NOT EXISTS cad.cadgeo (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    street citext CHECK (char_length(street) <= 30),
    direction citext CHECK (char_length(direction) <= 2),
    range_from integer,
    range_to integer,
    odd_even citext CHECK (char_length(odd_even) <= 1),
    cross1 citext CHECK (char_length(cross1) <= 30),
    cross2 citext CHECK (char_length(cross2) <= 30),
    cross1_lookup flag DEFAULT 0,
    cross2_lookup flag DEFAULT 0,
    city citext CHECK (char_length(city) <= 18),
    state citext CHECK (char_length(state) <= 2),
    zip citext CHECK (char_length(zip) <= 10),
    county citext,
    placename citext CHECK (char_length(placename) <= 55),
    qk_place citext CHECK (char_length(qk_place) <= 10),
    geo_primary_area citext CHECK (char_length(geo_primary_area) <= 4),
    geo_law_sub1 citext CHECK (char_length(geo_law_sub1) <= 4),
    geo_law_sub2 citext CHECK (char_length(geo_law_sub2) <= 4),
    geo_law_sub3 citext CHECK (char_length(geo_law_sub3) <= 4),
    geo_fire_sub1 citext CHECK (char_length(geo_fire_sub1) <= 4),
    geo_fire_sub2 citext CHECK (char_length(geo_fire_sub2) <= 4),
    geo_fire_sub3 citext CHECK (char_length(geo_fire_sub3) <= 4),
    geo_ems_sub1 citext CHECK (char_length(geo_ems_sub1) <= 4),
    geo_ems_sub2 citext CHECK (char_length(geo_ems_sub2) <= 4),
    geo_ems_sub3 citext CHECK (char_length(geo_ems_sub3) <= 4),
    dir1 citext CHECK (char_length(dir1) <= 55),
    dir2 citext CHECK (char_length(dir2) <= 55),
    dir3 citext CHECK (char_length(dir3) <= 55),
    dir4 citext CHECK (char_length(dir4) <= 55),
    dir5 citext CHECK (char_length(dir5) <= 55),
    map_x double precision,
    map_y double precision
);
-- Columns of the table's first layout, replaced by the ranges, sides and directions above.
ALTER TABLE cad.cadgeo DROP COLUMN IF EXISTS lowaddress, DROP COLUMN IF EXISTS highaddress, DROP COLUMN IF EXISTS quad;
CREATE INDEX IF NOT EXISTS cadgeo_street ON cad.cadgeo (street);
CREATE INDEX IF NOT EXISTS cadgeo_qk_place ON cad.cadgeo (qk_place);
CREATE INDEX IF NOT EXISTS cadgeo_placename ON cad.cadgeo (placename);

-- Alarm locations.
CREATE TABLE IF NOT EXISTS cad.cfg_alrm (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    alarm_location citext,
    description citext
);

-- Geography views an employee may be given.
CREATE TABLE IF NOT EXISTS cad.cfg_geo_views (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    descript citext
);

GRANT SELECT, INSERT, UPDATE, DELETE ON cad.cfg_alrm, cad.cfg_geo_views TO tamorix_app;
-- The program reads the dispatch geography and never writes it.
REVOKE INSERT, UPDATE, DELETE ON cad.cadgeo FROM tamorix_app;
GRANT SELECT ON cad.cadgeo TO tamorix_app;
