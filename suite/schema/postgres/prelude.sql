-- Run before every PostgreSQL script of the suite: the extensions and the flag domain in public
-- and the application's role, which the scripts grant to. The role owns nothing and creates
-- nothing, not even temporary tables; a site usually creates it beforehand with its password.
CREATE EXTENSION IF NOT EXISTS citext SCHEMA public;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA public;
CREATE EXTENSION IF NOT EXISTS fuzzystrmatch SCHEMA public;
DO $roles$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tamorix_app') THEN
        CREATE ROLE tamorix_app LOGIN;
    END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL; -- created by a concurrent bootstrap
END
$roles$;
DO $database$
BEGIN
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END
$database$;
-- Yes/no columns: 0/1 integers that the program reads as Boolean fields.
DO $flag$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
                   WHERE t.typname = 'flag' AND n.nspname = 'public') THEN
        CREATE DOMAIN public.flag AS SMALLINT;
    END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL; -- created by a concurrent bootstrap
END
$flag$;
GRANT USAGE ON DOMAIN public.flag TO tamorix_app;
