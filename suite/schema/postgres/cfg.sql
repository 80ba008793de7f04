-- Suite database CFG: master configuration (ConnectLib, agencies, shared settings).
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- ConnectLib: each program's connection string, help and log paths, by program id (case-blind).
CREATE TABLE IF NOT EXISTS connectlib (
    programid citext NOT NULL PRIMARY KEY CHECK (char_length(programid) <= 50),
    connstring citext CHECK (char_length(connstring) <= 1000),
    useinitial SMALLINT NOT NULL DEFAULT 0,
    helpfile citext CHECK (char_length(helpfile) <= 255),
    logfile citext CHECK (char_length(logfile) <= 255)
);
-- Programs read their connection strings; only the suite's administrator changes them.
GRANT SELECT ON cfg.connectlib TO tamorix_app;

-- CFG: agencies, shared settings, number allocation and the juvenile-age test.


GRANT USAGE ON SCHEMA cfg TO tamorix_app;

CREATE TABLE IF NOT EXISTS cfg.cfgagncy (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    org citext,
    org_abbrev citext NOT NULL UNIQUE CHECK (char_length(org_abbrev) BETWEEN 1 AND 4),
    org_county citext,
    org_state citext,
    org_statea citext,
    org_head citext,
    org_title citext,
    org_add citext,
    org_city citext,
    org_zip citext,
    org_madd citext,
    org_mcity citext,
    org_mstate citext,
    org_mzip citext,
    org_phone citext,
    ori citext,
    pop_served integer,
    "primary" smallint NOT NULL DEFAULT 0,
    serverkey varchar(22)
);

CREATE TABLE IF NOT EXISTS cfg.sharedini (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    variablegroup citext NOT NULL,
    variableid citext NOT NULL,
    variablevalue citext,
    UNIQUE (variablegroup, variableid)
);

-- The last serial given per number type, agency and server, and the year it belongs to.
CREATE TABLE IF NOT EXISTS cfg.cfgnextnumber (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    type citext NOT NULL,
    agency citext NOT NULL,
    serverkey varchar(22) NOT NULL DEFAULT '',
    numberyear smallint NOT NULL,
    lastnumber integer NOT NULL,
    UNIQUE (type, agency, serverkey)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON cfg.cfgagncy, cfg.sharedini TO tamorix_app;
GRANT SELECT ON cfg.cfgnextnumber TO tamorix_app;

-- The next number of a type for an agency and server: agency + two-digit year + type + serial of
-- six digits, the serial restarting each year. One atomic upsert per call.
-- return_value 0: nextnumber holds the number; otherwise nextnumber says why in a few words.
CREATE OR REPLACE FUNCTION cfg.kvsp_getnextnumber(
    numbertype text,
    agency text,
    serverkey text,
    INOUT nextnumber text DEFAULT '',
    OUT return_value integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = cfg, public, pg_temp
AS $fn$
#variable_conflict use_column
DECLARE
    v_type text := upper(btrim(coalesce(numbertype, '')));
    v_agency text := upper(btrim(coalesce(agency, '')));
    v_server text := btrim(coalesce(serverkey, ''));
    v_year integer := extract(year FROM current_date)::integer % 100;
    v_serial integer;
BEGIN
    IF v_type !~ '^[A-Z]{3}$' THEN
        nextnumber := 'Bad number type';
        return_value := 1;
    ELSIF v_agency = '' OR char_length(v_agency) > 4 OR v_agency ~ '[0-9]' THEN
        nextnumber := 'Bad agency';
        return_value := 2;
    ELSIF NOT EXISTS (SELECT 1 FROM cfg.cfgagncy a WHERE a.org_abbrev = v_agency::citext) THEN
        nextnumber := 'Unknown agency';
        return_value := 3;
    ELSIF char_length(v_server) > 22 THEN
        nextnumber := 'Bad server key';
        return_value := 5;
    ELSE
        INSERT INTO cfg.cfgnextnumber AS n (uniquekey, type, agency, serverkey, numberyear, lastnumber)
        VALUES (kvadmin.fnkv_getuniqueid(public.newid()), v_type, v_agency, v_server, v_year, 1)
        ON CONFLICT (type, agency, serverkey) DO UPDATE
            SET lastnumber = CASE WHEN n.numberyear = excluded.numberyear THEN n.lastnumber + 1 ELSE 1 END,
                numberyear = excluded.numberyear
            WHERE n.numberyear <> excluded.numberyear OR n.lastnumber < 999999
        RETURNING n.lastnumber INTO v_serial;
        IF v_serial IS NULL THEN
            nextnumber := 'No serial left';
            return_value := 4;
        ELSE
            nextnumber := v_agency || lpad(v_year::text, 2, '0') || v_type || lpad(v_serial::text, 6, '0');
            return_value := 0;
        END IF;
    END IF;
END
$fn$;

-- 1 when a person born on birthdate was younger than the juvenile age of agegroup on eventdate
-- (today when no event date is given), else 0. Whole years count as YearsBetween does: a year
-- is complete when the event's month and day do not sort before the birthday's.
CREATE OR REPLACE FUNCTION cfg.fnkv_isjuvenile2(birthdate timestamp, eventdate timestamp,
                                                today timestamp, agegroup text)
RETURNS integer
LANGUAGE plpgsql STABLE
AS $fn$
DECLARE
    v_event date := coalesce(eventdate, today, localtimestamp)::date;
    v_birth date := birthdate::date;
    v_years integer;
BEGIN
    IF v_birth IS NULL THEN
        RETURN 0;
    END IF;
    IF v_event < v_birth THEN
        v_years := 0;
    ELSE
        v_years := extract(year FROM v_event)::integer - extract(year FROM v_birth)::integer;
        IF to_char(v_event, 'MMDD') < to_char(v_birth, 'MMDD') THEN
            v_years := v_years - 1;
        END IF;
    END IF;
    RETURN CASE WHEN v_years < cfg.kv_juvenileage(agegroup) THEN 1 ELSE 0 END;
END
$fn$;

-- The juvenile age of a group from SHAREDINI "JuvenileAges", else the "General" age, else 18.
CREATE OR REPLACE FUNCTION cfg.kv_juvenileage(agegroup text)
RETURNS integer
LANGUAGE plpgsql STABLE
AS $fn$
DECLARE
    v_value text;
BEGIN
    FOREACH v_value IN ARRAY ARRAY[btrim(coalesce(agegroup, '')), 'General'] LOOP
        v_value := (SELECT btrim(s.variablevalue::text) FROM cfg.sharedini s
                     WHERE s.variablegroup = 'JuvenileAges' AND s.variableid = v_value::citext);
        IF v_value ~ '^[0-9]{1,3}$' THEN
            RETURN v_value::integer;
        END IF;
    END LOOP;
    RETURN 18;
END
$fn$;

REVOKE ALL ON FUNCTION cfg.kvsp_getnextnumber(text, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION cfg.kvsp_getnextnumber(text, text, text, text) TO tamorix_app;

-- CFG: units, logos, area code, choice lists, divisions, courts, property types and the
-- employee-master look-ups.

-- Units of the agencies.
CREATE TABLE IF NOT EXISTS cfg.cfgunit (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    org_abbrev citext,
    org_unit citext,
    unitdesc citext,
    geo_primary_area citext,
    inuse smallint NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS cfgunit_org_abbrev ON cfg.cfgunit (org_abbrev, org_unit);

-- The agencies' logos (JPEG).
CREATE TABLE IF NOT EXISTS cfg.cfglogo (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    agency varchar(22),
    description citext,
    agencylogo bytea
);
CREATE INDEX IF NOT EXISTS cfglogo_agency ON cfg.cfglogo (agency);

-- One row: the default telephone area code.
CREATE TABLE IF NOT EXISTS cfg.areacode (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    areacode citext
);

-- Choice lists by group, in priority order. A choice stored elsewhere is stored by its ChoiceID,
-- unique across every group, so a look-up in all groups finds one choice.
CREATE TABLE IF NOT EXISTS cfg.cfgchoices (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    groupid citext,
    priority integer,
    shortdescr citext,
    longdescr citext,
    choiceid citext CHECK (char_length(choiceid) <= 20)
);
CREATE INDEX IF NOT EXISTS cfgchoices_groupid ON cfg.cfgchoices (groupid, priority);
CREATE UNIQUE INDEX IF NOT EXISTS cfgchoices_choiceid ON cfg.cfgchoices (choiceid);

-- Divisions of the agency; employees name theirs by row key.
CREATE TABLE IF NOT EXISTS cfg.cfgdivisions (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    division citext,
    description citext
);

-- Courts.
CREATE TABLE IF NOT EXISTS cfg.cfgcourttypes (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    courtcode citext,
    courtdesc citext
);

-- Property types, with who changed them last.
CREATE TABLE IF NOT EXISTS cfg.cfgpropertytype (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    propertytype citext,
    description citext,
    lastmodified timestamp,
    modifiedby citext
);

-- Identification-card types.
CREATE TABLE IF NOT EXISTS cfg.cfgid (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    description citext,
    idtype citext
);

-- Roles of a unit.
CREATE TABLE IF NOT EXISTS cfg.cfgunit_roles (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    id citext,
    description citext
);

-- Stations.
CREATE TABLE IF NOT EXISTS cfg.cfgstation (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    station citext,
    description citext
);

-- Employee attributes.
CREATE TABLE IF NOT EXISTS cfg.cfgattributes (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    attrib_id citext,
    attrib_desc citext
);

-- Unit types.
CREATE TABLE IF NOT EXISTS cfg.cfgunit_types (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    unittype citext,
    description citext
);

GRANT SELECT, INSERT, UPDATE, DELETE ON cfg.cfgunit, cfg.cfglogo, cfg.areacode, cfg.cfgchoices, cfg.cfgdivisions, cfg.cfgcourttypes, cfg.cfgpropertytype, cfg.cfgid, cfg.cfgunit_roles, cfg.cfgstation, cfg.cfgattributes, cfg.cfgunit_types TO tamorix_app;

-- The agencies' IP cameras, by name (unique per agency, case-blind); the password is stored as
-- typed.
CREATE TABLE IF NOT EXISTS cfg.cfgipcamera (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    cameraname citext NOT NULL CHECK (char_length(cameraname) <= 25),
    cameraurl citext CHECK (char_length(cameraurl) <= 100),
    username citext CHECK (char_length(username) <= 25),
    password citext CHECK (char_length(password) <= 15),
    rotationangle integer NOT NULL DEFAULT 0,
    agencyfkey varchar(22) NOT NULL,
    UNIQUE (agencyfkey, cameraname)
);
GRANT SELECT, INSERT, UPDATE, DELETE ON cfg.cfgipcamera TO tamorix_app;
