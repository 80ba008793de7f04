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
