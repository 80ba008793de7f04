-- Suite database EMPMAST: employee master.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- EMPMAST: suite users, their logins and sessions, and the password routines.
-- Every name is schema-qualified; the routines that see password hashes run as their owner
-- (SECURITY DEFINER) with a pinned search path, and the application role never reads a hash.


GRANT USAGE ON SCHEMA empmast TO tamorix_app;

CREATE TABLE IF NOT EXISTS empmast.users (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    username citext NOT NULL UNIQUE CHECK (char_length(username) <= 15),
    perno citext,
    windowsusername citext,
    usewindowsauthentication smallint NOT NULL DEFAULT 0,
    encryptedpassword varchar(128),
    pwdlastchanged timestamp,
    pwdchangenow smallint NOT NULL DEFAULT 0,
    failedloginattempts integer NOT NULL DEFAULT 0,
    lockeduntil timestamp,
    disabled smallint NOT NULL DEFAULT 0
);

-- One row: how logins are policed and how costly a password hash is.
CREATE TABLE IF NOT EXISTS empmast.loginpolicy (
    onerow smallint NOT NULL PRIMARY KEY DEFAULT 1 CHECK (onerow = 1),
    maxfailedattempts integer NOT NULL DEFAULT 5,     -- 0: never lock
    lockoutminutes integer NOT NULL DEFAULT 15,
    maxpasswordagedays integer NOT NULL DEFAULT 0,    -- 0: passwords never expire by age
    passwordhashcost integer NOT NULL DEFAULT 10 CHECK (passwordhashcost BETWEEN 4 AND 31)
);
INSERT INTO empmast.loginpolicy (onerow) VALUES (1) ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS empmast.loginsessions (
    sessionkey varchar(22) NOT NULL PRIMARY KEY,
    username citext NOT NULL,
    modulename citext,
    moduleversion citext,
    logintime timestamp NOT NULL,
    logouttime timestamp
);

CREATE TABLE IF NOT EXISTS empmast.loginhistory (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    username citext,
    attempttime timestamp NOT NULL,
    success smallint NOT NULL,
    primarylogin smallint NOT NULL,
    modulename citext,
    moduleversion citext,
    sessionkey varchar(22),
    outcome citext
);
CREATE INDEX IF NOT EXISTS loginhistory_username ON empmast.loginhistory (username, attempttime);

-- The application role: no column holding a hash, and the history only through the routines.
REVOKE ALL ON empmast.users, empmast.loginpolicy, empmast.loginsessions, empmast.loginhistory FROM PUBLIC;
GRANT SELECT (uniquekey, username, perno, windowsusername, usewindowsauthentication, pwdlastchanged,
              pwdchangenow, failedloginattempts, lockeduntil, disabled)
    ON empmast.users TO tamorix_app;
GRANT INSERT (uniquekey, username, perno, windowsusername, usewindowsauthentication, pwdchangenow, disabled),
      UPDATE (username, perno, windowsusername, usewindowsauthentication, encryptedpassword, pwdlastchanged,
              pwdchangenow, disabled)
    ON empmast.users TO tamorix_app;
GRANT SELECT ON empmast.loginsessions, empmast.loginhistory TO tamorix_app;

-- Whether a password matches a stored bcrypt hash. pgcrypto writes and reads "$2a$"; the stored
-- form is "$2b$" (the same algorithm for passwords this short), so both are read here.
CREATE OR REPLACE FUNCTION empmast.kv_passwordmatches(password text, hash text)
RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
DECLARE
    v_setting text;
BEGIN
    IF password IS NULL OR hash IS NULL OR left(hash, 4) NOT IN ('$2a$', '$2b$', '$2y$') OR length(hash) <> 60 THEN
        RETURN false;
    END IF;
    v_setting := '$2a$' || substr(hash, 5);
    RETURN public.crypt(password, v_setting) = v_setting;
END
$fn$;

-- Spends the time of one hash, so an unknown user answers as slowly as a known one.
CREATE OR REPLACE FUNCTION empmast.kv_dummyhash(password text)
RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
BEGIN
    PERFORM public.crypt(coalesce(password, ''),
                         public.gen_salt('bf', (SELECT passwordhashcost FROM empmast.loginpolicy LIMIT 1)));
END
$fn$;

CREATE OR REPLACE FUNCTION empmast.fnkv_encryptpassword(password text)
RETURNS varchar
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
DECLARE
    v_cost integer;
BEGIN
    IF password IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT passwordhashcost INTO v_cost FROM empmast.loginpolicy LIMIT 1;
    RETURN '$2b$' || substr(public.crypt(password, public.gen_salt('bf', coalesce(v_cost, 10))), 5);
END
$fn$;

-- 1 when the password is the user's, else 0. A wrong password counts against the name as a
-- failed login does, and a locked name gets 0 (empmast.loginfailures).
CREATE OR REPLACE FUNCTION empmast.fnkv_checkpassword(username text, password text)
RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
#variable_conflict use_column
DECLARE
    v_name text := left(btrim(coalesce(fnkv_checkpassword.username, '')), 128);
    v_now timestamp := localtimestamp(0);
    v_hash text;
BEGIN
    IF empmast.kv_loginlock(v_name, v_now) IS NOT NULL THEN
        PERFORM empmast.kv_dummyhash(password);
        RETURN 0;
    END IF;
    SELECT encryptedpassword INTO v_hash FROM empmast.users u WHERE u.username = v_name::citext;
    IF v_hash IS NULL THEN
        PERFORM empmast.kv_dummyhash(password);
    END IF;
    IF NOT empmast.kv_passwordmatches(password, v_hash) THEN
        PERFORM empmast.kv_countloginfailure(v_name, v_now);
        RETURN 0;
    END IF;
    RETURN CASE WHEN empmast.kv_clearloginfailures(v_name, v_now) IS NULL THEN 1 ELSE 0 END;
END
$fn$;

CREATE OR REPLACE FUNCTION empmast.kv_writehistory(p_user text, p_success integer, p_primary integer,
                                                    p_module text, p_version text, p_session text, p_outcome text)
RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
BEGIN
    INSERT INTO empmast.loginhistory (uniquekey, username, attempttime, success, primarylogin,
                                      modulename, moduleversion, sessionkey, outcome)
    VALUES (kvadmin.fnkv_getuniqueid(public.newid()), btrim(p_user), localtimestamp(0),
            CASE WHEN coalesce(p_success, 0) <> 0 THEN 1 ELSE 0 END,
            CASE WHEN coalesce(p_primary, 0) <> 0 THEN 1 ELSE 0 END,
            btrim(p_module), btrim(p_version), nullif(p_session, ''), p_outcome);
END
$fn$;

CREATE OR REPLACE FUNCTION empmast.kv_opensession(p_user text, p_module text, p_version text)
RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
DECLARE
    v_key text := kvadmin.fnkv_getuniqueid(public.newid());
BEGIN
    INSERT INTO empmast.loginsessions (sessionkey, username, modulename, moduleversion, logintime)
    VALUES (v_key, btrim(p_user), btrim(p_module), btrim(p_version), localtimestamp(0));
    RETURN v_key;
END
$fn$;

-- Suite login. return_value 1: accepted (passwordexpired, loginsessionkey set); 0: refused,
-- errormessage says why. Failures are counted per typed name, whether or not a user of that name
-- exists (empmast.loginfailures); after maxfailedattempts the name is locked for lockoutminutes.
-- No lock is held while the password is hashed: the name's lock is read again afterwards.
CREATE OR REPLACE FUNCTION empmast.kvsp_login(
    username text,
    password text,
    INOUT passwordexpired integer DEFAULT 0,
    INOUT errormessage text DEFAULT '',
    primarylogin integer DEFAULT 1,
    modulename text DEFAULT '',
    moduleversion text DEFAULT '',
    INOUT loginsessionkey text DEFAULT '',
    OUT return_value integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
#variable_conflict use_column
DECLARE
    c_refused constant text := 'The user name or password is incorrect.';
    c_disabled constant text := 'This account is disabled. Please contact your administrator.';
    v_name text := btrim(coalesce(kvsp_login.username, ''));
    v_key text := left(btrim(coalesce(kvsp_login.username, '')), 128);
    v_now timestamp := localtimestamp(0);
    v_policy empmast.loginpolicy%ROWTYPE;
    v_user empmast.users%ROWTYPE;
    v_lock timestamp;
    v_primary integer := CASE WHEN coalesce(kvsp_login.primarylogin, 0) <> 0 THEN 1 ELSE 0 END;
BEGIN
    passwordexpired := 0;
    errormessage := '';
    loginsessionkey := '';
    return_value := 0;
    SELECT * INTO v_policy FROM empmast.loginpolicy LIMIT 1;
    SELECT * INTO v_user FROM empmast.users u WHERE u.username = v_name::citext;

    v_lock := empmast.kv_loginlock(v_key, v_now);
    IF v_lock IS NOT NULL THEN
        PERFORM empmast.kv_dummyhash(kvsp_login.password);
        errormessage := empmast.kv_lockedmessage(v_lock, v_now);
        PERFORM empmast.kv_writehistory(v_name, 0, v_primary, modulename, moduleversion, NULL, 'locked');
        RETURN;
    END IF;

    IF v_user.encryptedpassword IS NULL THEN
        PERFORM empmast.kv_dummyhash(kvsp_login.password);
    END IF;
    IF NOT empmast.kv_passwordmatches(kvsp_login.password, v_user.encryptedpassword) THEN
        v_lock := empmast.kv_countloginfailure(v_key, v_now);
        errormessage := CASE WHEN v_lock IS NULL THEN c_refused ELSE empmast.kv_lockedmessage(v_lock, v_now) END;
        PERFORM empmast.kv_writehistory(v_name, 0, v_primary, modulename, moduleversion, NULL,
                                        CASE WHEN v_user.uniquekey IS NULL THEN 'unknown user' ELSE 'wrong password' END);
        RETURN;
    END IF;

    v_lock := empmast.kv_clearloginfailures(v_key, v_now);
    IF v_lock IS NOT NULL THEN
        errormessage := empmast.kv_lockedmessage(v_lock, v_now);
        PERFORM empmast.kv_writehistory(v_name, 0, v_primary, modulename, moduleversion, NULL, 'locked');
        RETURN;
    END IF;
    IF v_user.disabled <> 0 THEN
        errormessage := c_disabled;
        PERFORM empmast.kv_writehistory(v_name, 0, v_primary, modulename, moduleversion, NULL, 'disabled');
        RETURN;
    END IF;

    IF v_user.pwdchangenow <> 0
       OR (v_policy.maxpasswordagedays > 0
           AND (v_user.pwdlastchanged IS NULL
                OR v_user.pwdlastchanged + make_interval(days => v_policy.maxpasswordagedays) <= v_now)) THEN
        passwordexpired := 1;
    END IF;
    IF v_primary = 1 THEN
        loginsessionkey := empmast.kv_opensession(v_name, modulename, moduleversion);
    END IF;
    PERFORM empmast.kv_writehistory(v_name, 1, v_primary, modulename, moduleversion, loginsessionkey, 'accepted');
    return_value := 1;
END
$fn$;

CREATE OR REPLACE FUNCTION empmast.kv_lockedmessage(p_until timestamp, p_now timestamp)
RETURNS text
LANGUAGE sql IMMUTABLE
AS $fn$
    SELECT 'This account is locked after too many failed login attempts. Please try again in '
           || greatest(1, ceil(extract(epoch FROM (p_until - p_now)) / 60))::integer
           || ' minute(s) or contact your administrator.';
$fn$;

-- Ends a session; ending it again, or ending an unknown key, changes nothing.
CREATE OR REPLACE FUNCTION empmast.kvsp_logout(loginsessionkey text, OUT return_value integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
#variable_conflict use_column
BEGIN
    UPDATE empmast.loginsessions s SET logouttime = localtimestamp(0)
     WHERE s.sessionkey = kvsp_logout.loginsessionkey AND s.logouttime IS NULL;
    return_value := CASE WHEN EXISTS (SELECT 1 FROM empmast.loginsessions s
                                       WHERE s.sessionkey = kvsp_logout.loginsessionkey) THEN 1 ELSE 0 END;
END
$fn$;

-- A history row for a sign-on that did not go through kvsp_login; a session only for a
-- successful primary login.
CREATE OR REPLACE FUNCTION empmast.kvsp_writeloginhistory(
    username text,
    success integer DEFAULT 1,
    primarylogin integer DEFAULT 0,
    modulename text DEFAULT '',
    moduleversion text DEFAULT '',
    INOUT loginsessionkey text DEFAULT '',
    OUT return_value integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
#variable_conflict use_column
DECLARE
    v_success integer := CASE WHEN coalesce(kvsp_writeloginhistory.success, 0) <> 0 THEN 1 ELSE 0 END;
    v_primary integer := CASE WHEN coalesce(kvsp_writeloginhistory.primarylogin, 0) <> 0 THEN 1 ELSE 0 END;
BEGIN
    loginsessionkey := '';
    IF v_success = 1 AND v_primary = 1 THEN
        loginsessionkey := empmast.kv_opensession(username, modulename, moduleversion);
    END IF;
    PERFORM empmast.kv_writehistory(username, v_success, v_primary, modulename, moduleversion,
                                    loginsessionkey, 'sign-on');
    return_value := 1;
END
$fn$;

-- 1 when the password may be used; else 0 and errormessage says why.
CREATE OR REPLACE FUNCTION empmast.kvsp_checkpasswordstrength(
    username text,
    password text,
    INOUT errormessage text DEFAULT '',
    OUT return_value integer)
LANGUAGE plpgsql IMMUTABLE
AS $fn$
#variable_conflict use_column
DECLARE
    v_password text := coalesce(password, '');
BEGIN
    errormessage := CASE
        WHEN char_length(v_password) > 15 THEN 'The password must be at most 15 characters long.'
        WHEN char_length(v_password) < 8 THEN 'The password must be at least 8 characters long.'
        WHEN v_password !~ '[A-Za-z]' THEN 'The password must contain at least one letter.'
        WHEN v_password !~ '[0-9]' THEN 'The password must contain at least one digit.'
        WHEN lower(v_password) = lower(btrim(coalesce(username, ''))) THEN 'The password must not be the user name.'
        ELSE '' END;
    return_value := CASE WHEN errormessage = '' THEN 1 ELSE 0 END;
END
$fn$;

REVOKE ALL ON FUNCTION empmast.kv_passwordmatches(text, text), empmast.kv_dummyhash(text),
    empmast.kv_writehistory(text, integer, integer, text, text, text, text),
    empmast.kv_opensession(text, text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION empmast.fnkv_encryptpassword(text), empmast.fnkv_checkpassword(text, text),
    empmast.kvsp_login(text, text, integer, text, integer, text, text, text),
    empmast.kvsp_logout(text),
    empmast.kvsp_writeloginhistory(text, integer, integer, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION empmast.fnkv_encryptpassword(text), empmast.fnkv_checkpassword(text, text),
    empmast.kvsp_login(text, text, integer, text, integer, text, text, text),
    empmast.kvsp_logout(text),
    empmast.kvsp_writeloginhistory(text, integer, integer, text, text, text),
    empmast.kvsp_checkpasswordstrength(text, text, text) TO tamorix_app;

-- EMPMAST: the employee master (personnel number, name, unit, hidden and apparatus flags).
CREATE TABLE IF NOT EXISTS empmast (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    perno citext NOT NULL UNIQUE CHECK (char_length(perno) <= 15),
    name citext CHECK (char_length(name) <= 40),
    lname citext CHECK (char_length(lname) <= 30),
    fname citext CHECK (char_length(fname) <= 30),
    mname citext CHECK (char_length(mname) <= 30),
    title citext CHECK (char_length(title) <= 8),
    callno citext CHECK (char_length(callno) <= 5),
    unit citext CHECK (char_length(unit) <= 40),
    agency citext CHECK (char_length(agency) <= 4),
    primaryagency citext CHECK (char_length(primaryagency) <= 4),
    ssn citext CHECK (char_length(ssn) <= 11),
    empid citext CHECK (char_length(empid) <= 15),
    rank citext CHECK (char_length(rank) <= 30),
    division citext CHECK (char_length(division) <= 25),
    office_no citext CHECK (char_length(office_no) <= 13),
    badge_number citext CHECK (char_length(badge_number) <= 10),
    hide SMALLINT NOT NULL DEFAULT 0,
    isapparatus SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_empmast_unit ON empmast (unit);
CREATE INDEX IF NOT EXISTS ix_empmast_name ON empmast (name);
GRANT SELECT, INSERT, UPDATE, DELETE ON empmast.empmast TO tamorix_app;

-- EMPMAST: the employees' detail tables.

-- Employees' emergency contacts.
CREATE TABLE IF NOT EXISTS empmast.emergen (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    perno citext,
    name citext,
    relation citext,
    phone citext
);
CREATE INDEX IF NOT EXISTS emergen_perno ON empmast.emergen (perno);

-- Employees' pictures.
CREATE TABLE IF NOT EXISTS empmast.picture (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    perno citext,
    picture bytea,
    picturedate timestamp
);
CREATE INDEX IF NOT EXISTS picture_perno ON empmast.picture (perno);

-- Geography views given to an employee.
CREATE TABLE IF NOT EXISTS empmast.empmastgeoviewxref (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    fkeyempmast varchar(22),
    fkeygeoview varchar(22)
);
CREATE INDEX IF NOT EXISTS empmastgeoviewxref_fkeyempmast ON empmast.empmastgeoviewxref (fkeyempmast);

-- Attributes given to an employee.
CREATE TABLE IF NOT EXISTS empmast.cfg_empmast_attrib (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    attrib_fkey varchar(22),
    empmast_fkey varchar(22)
);
CREATE INDEX IF NOT EXISTS cfg_empmast_attrib_empmast_fkey ON empmast.cfg_empmast_attrib (empmast_fkey);

GRANT SELECT, INSERT, UPDATE, DELETE ON empmast.emergen, empmast.picture, empmast.empmastgeoviewxref, empmast.cfg_empmast_attrib TO tamorix_app;

-- Named search states of the record lists, per user (PerNo) and list (ProgramName).
CREATE TABLE IF NOT EXISTS empmast.savedsearches (
    uniquekey varchar(22) NOT NULL PRIMARY KEY,
    programname citext NOT NULL CHECK (char_length(programname) <= 50),
    perno citext NOT NULL CHECK (char_length(perno) <= 15),
    searchname citext CHECK (char_length(searchname) <= 100),
    searchstate text,
    searchsummary text
);
CREATE INDEX IF NOT EXISTS savedsearches_owner ON empmast.savedsearches (programname, perno, searchname);
GRANT SELECT, INSERT, UPDATE, DELETE ON empmast.savedsearches TO tamorix_app;

-- Recent failed logins per typed name, whether or not a user of that name exists, so that the
-- answers never tell a real name from an invented one. Only the password routines reach it; a
-- row goes a day after its last failure. The users row of an existing name mirrors its count
-- and lock (failedloginattempts, lockeduntil).
CREATE TABLE IF NOT EXISTS empmast.loginfailures (
    username citext NOT NULL PRIMARY KEY CHECK (char_length(username) <= 128),
    failedattempts integer NOT NULL DEFAULT 0,
    lastfailure timestamp NOT NULL,
    lockeduntil timestamp
);
CREATE INDEX IF NOT EXISTS loginfailures_lastfailure ON empmast.loginfailures (lastfailure);
REVOKE ALL ON empmast.loginfailures FROM PUBLIC;

-- The lock in force for a name, or NULL.
CREATE OR REPLACE FUNCTION empmast.kv_loginlock(p_name text, p_now timestamp)
RETURNS timestamp
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
    SELECT f.lockeduntil FROM empmast.loginfailures f
     WHERE f.username = p_name::citext AND f.lockeduntil > p_now;
$fn$;

-- Counts one failure against a name; returns the lock in force afterwards (set by this failure,
-- or by a concurrent one while the password was hashed), or NULL.
CREATE OR REPLACE FUNCTION empmast.kv_countloginfailure(p_name text, p_now timestamp)
RETURNS timestamp
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
DECLARE
    v_policy empmast.loginpolicy%ROWTYPE;
    v_row empmast.loginfailures%ROWTYPE;
BEGIN
    SELECT * INTO v_policy FROM empmast.loginpolicy LIMIT 1;
    DELETE FROM empmast.loginfailures f
     WHERE f.lastfailure < p_now - interval '1 day' AND (f.lockeduntil IS NULL OR f.lockeduntil <= p_now);
    INSERT INTO empmast.loginfailures (username, failedattempts, lastfailure)
    VALUES (p_name, 0, p_now) ON CONFLICT (username) DO NOTHING;
    SELECT * INTO v_row FROM empmast.loginfailures f WHERE f.username = p_name::citext FOR UPDATE;
    IF v_row.lockeduntil > p_now THEN
        RETURN v_row.lockeduntil;
    END IF;
    IF v_row.lockeduntil IS NOT NULL THEN
        v_row.failedattempts := 0; -- a lock that has run out starts the count again
        v_row.lockeduntil := NULL;
    END IF;
    v_row.failedattempts := v_row.failedattempts + 1;
    IF v_policy.maxfailedattempts > 0 AND v_row.failedattempts >= v_policy.maxfailedattempts THEN
        v_row.lockeduntil := p_now + make_interval(mins => v_policy.lockoutminutes);
    END IF;
    UPDATE empmast.loginfailures f
       SET failedattempts = v_row.failedattempts, lastfailure = p_now, lockeduntil = v_row.lockeduntil
     WHERE f.username = p_name::citext;
    UPDATE empmast.users u SET failedloginattempts = v_row.failedattempts, lockeduntil = v_row.lockeduntil
     WHERE u.username = p_name::citext;
    RETURN CASE WHEN v_row.lockeduntil > p_now THEN v_row.lockeduntil END;
END
$fn$;

-- Clears a name's failures after a right password, unless a lock came into force meanwhile:
-- then that lock is returned and nothing changes; NULL when cleared.
CREATE OR REPLACE FUNCTION empmast.kv_clearloginfailures(p_name text, p_now timestamp)
RETURNS timestamp
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = empmast, public, pg_temp
AS $fn$
DECLARE
    v_lock timestamp;
BEGIN
    SELECT f.lockeduntil INTO v_lock FROM empmast.loginfailures f WHERE f.username = p_name::citext FOR UPDATE;
    IF v_lock > p_now THEN
        RETURN v_lock;
    END IF;
    DELETE FROM empmast.loginfailures f WHERE f.username = p_name::citext;
    UPDATE empmast.users u SET failedloginattempts = 0, lockeduntil = NULL WHERE u.username = p_name::citext;
    RETURN NULL;
END
$fn$;

REVOKE ALL ON FUNCTION empmast.kv_loginlock(text, timestamp), empmast.kv_countloginfailure(text, timestamp),
    empmast.kv_clearloginfailures(text, timestamp) FROM PUBLIC;
