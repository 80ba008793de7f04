-- Suite database CAD: computer-aided dispatch.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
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

-- Dispatch geography: street ranges with their areas.
CREATE TABLE IF NOT EXISTS cad.cadgeo (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    street citext,
    lowaddress integer,
    highaddress integer,
    quad citext,
    city citext,
    state citext,
    zip citext,
    county citext,
    geo_primary_area citext,
    geo_law_sub1 citext,
    geo_law_sub2 citext,
    geo_law_sub3 citext
);
CREATE INDEX IF NOT EXISTS cadgeo_street ON cad.cadgeo (street);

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

GRANT SELECT, INSERT, UPDATE, DELETE ON cad.cadgeo, cad.cfg_alrm, cad.cfg_geo_views TO tamorix_app;
