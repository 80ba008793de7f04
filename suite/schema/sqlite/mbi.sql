-- Suite database MBI: master business index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- MBI: businesses.

-- Businesses (master business number in zksobid).
CREATE TABLE IF NOT EXISTS mbi (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY COLLATE BINARY,
    zksobid TEXT COLLATE UNOCASE,
    business TEXT COLLATE UNOCASE,
    decalno TEXT COLLATE UNOCASE,
    contact TEXT COLLATE UNOCASE,
    phone1 TEXT COLLATE UNOCASE,
    housenu TEXT COLLATE UNOCASE,
    quad TEXT COLLATE UNOCASE,
    street TEXT COLLATE UNOCASE,
    housesu TEXT COLLATE UNOCASE,
    city TEXT COLLATE UNOCASE,
    state TEXT COLLATE UNOCASE,
    zip TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS mbi_zksobid ON mbi (zksobid);
CREATE INDEX IF NOT EXISTS mbi_business ON mbi (business);
