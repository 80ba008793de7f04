-- Suite database TAMOR: court-process records.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext (row keys varchar: case-sensitive), yes/no SMALLINT 0/1,
-- money NUMERIC(19,4), date-times timestamp, binary bytea. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- TAMOR: the module's server routines.

-- The rows of the execution financial-history report. The ledger tables it reads are not
-- installed yet, so it refuses rather than print an empty history.
CREATE OR REPLACE FUNCTION tamor.spkv_getexecutionfinancialhistory(
    p_levyno text, p_begindate timestamp, p_enddate timestamp)
RETURNS TABLE (executionnumber citext, levyno citext, levystatusdate timestamp, transactiontype citext,
               transactiondatetimestamp timestamp, transactiondescription citext,
               depositamount numeric(19,4), disbursementamount numeric(19,4), transactionamount numeric(19,4))
LANGUAGE plpgsql STABLE
AS $fn$
BEGIN
    RAISE EXCEPTION 'spkv_GetExecutionFinancialHistory: the execution ledger is not installed.';
END
$fn$;
