-- Suite database MBI: master business index.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR ... COLLATE NOCASE (row keys without it: case-sensitive),
-- yes/no INTEGER 0/1, money NUMERIC(19,4), date-times TEXT 'yyyy-MM-dd HH:mm:ss', binary BLOB.

-- MBI: businesses.

-- Businesses (master business number in zksobid).
CREATE TABLE IF NOT EXISTS mbi (
    uniquekey TEXT NOT NULL PRIMARY KEY COLLATE BINARY,
    zksobid TEXT COLLATE NOCASE,
    business TEXT COLLATE NOCASE,
    decalno TEXT COLLATE NOCASE,
    contact TEXT COLLATE NOCASE,
    phone1 TEXT COLLATE NOCASE,
    housenu TEXT COLLATE NOCASE,
    quad TEXT COLLATE NOCASE,
    street TEXT COLLATE NOCASE,
    housesu TEXT COLLATE NOCASE,
    city TEXT COLLATE NOCASE,
    state TEXT COLLATE NOCASE,
    zip TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS mbi_zksobid ON mbi (zksobid);
CREATE INDEX IF NOT EXISTS mbi_business ON mbi (business);
