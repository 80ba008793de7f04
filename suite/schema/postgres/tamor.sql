-- Suite database TAMOR: court-process records.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- PostgreSQL: text columns citext with their width as CHECK (char_length(x) <= n) (row keys
-- varchar: case-sensitive), yes/no the domain flag (SMALLINT 0/1), money NUMERIC(19,4), date-times
-- timestamp, binary bytea. The program reads field types and widths from these declarations. Runs with the search path set to
-- this schema, then public (citext, pgcrypto, fuzzystrmatch live there).

-- RECEIPTS: one row per court paper received for service (a document).
CREATE TABLE IF NOT EXISTS receipts (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno citext NOT NULL UNIQUE CHECK (char_length(receiptno) <= 20),
    category citext CHECK (char_length(category) <= 3),
    processtypefkey VARCHAR(22),
    typewrit citext,
    status citext CHECK (char_length(status) <= 15),
    statusdate timestamp,
    agencyno citext CHECK (char_length(agencyno) <= 20),
    caseno citext CHECK (char_length(caseno) <= 20),
    dorcaseno citext CHECK (char_length(dorcaseno) <= 30),
    receivedate timestamp,
    receivetime timestamp,
    clerk citext CHECK (char_length(clerk) <= 20),
    issuedate timestamp,
    serveby timestamp,
    courtname citext CHECK (char_length(courtname) <= 40),
    county citext CHECK (char_length(county) <= 40),
    courtdate citext CHECK (char_length(courtdate) <= 40),
    appearbefore citext CHECK (char_length(appearbefore) <= 60),
    clerkofcourt citext,
    plaintiff citext,
    defendant citext,
    thirdparty citext,
    comments citext,
    printcomments flag DEFAULT 0,
    servicecost NUMERIC(19,4),
    otherfees NUMERIC(19,4),
    depositamount NUMERIC(19,4),
    refund NUMERIC(19,4),
    feetype citext CHECK (char_length(feetype) <= 20),
    paymenttype citext CHECK (char_length(paymenttype) <= 1),
    checkno citext CHECK (char_length(checkno) <= 20),
    depositreceipt citext CHECK (char_length(depositreceipt) <= 20),
    refundreceipt citext CHECK (char_length(refundreceipt) <= 20),
    refundcheckno citext CHECK (char_length(refundcheckno) <= 20),
    refunddate timestamp,
    exclusive flag DEFAULT 0,
    fireuse flag DEFAULT 0,
    firesurr flag DEFAULT 0,
    custody flag DEFAULT 0,
    firearmsto citext CHECK (char_length(firearmsto) <= 60),
    childrento citext CHECK (char_length(childrento) <= 60),
    wkshtoption citext CHECK (char_length(wkshtoption) <= 3),
    attorneyid citext CHECK (char_length(attorneyid) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_receipts_category ON receipts (category);
CREATE INDEX IF NOT EXISTS ix_receipts_status ON receipts (status);
CREATE INDEX IF NOT EXISTS ix_receipts_receivedate ON receipts (receivedate);
CREATE INDEX IF NOT EXISTS ix_receipts_attorneyid ON receipts (attorneyid);
CREATE INDEX IF NOT EXISTS ix_receipts_caseno ON receipts (caseno);
CREATE INDEX IF NOT EXISTS ix_receipts_agencyno ON receipts (agencyno);
CREATE INDEX IF NOT EXISTS ix_receipts_clerk ON receipts (clerk);
CREATE INDEX IF NOT EXISTS ix_receipts_processtypefkey ON receipts (processtypefkey);
CREATE INDEX IF NOT EXISTS ix_receipts_serveby ON receipts (serveby);
CREATE INDEX IF NOT EXISTS ix_receipts_courtname ON receipts (courtname);

-- DOCKETS: one row per writ of execution.
CREATE TABLE IF NOT EXISTS dockets (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno citext NOT NULL UNIQUE CHECK (char_length(receiptno) <= 20),
    agencyno citext CHECK (char_length(agencyno) <= 20),
    caseno citext CHECK (char_length(caseno) <= 20),
    stateno citext CHECK (char_length(stateno) <= 20),
    bookno citext CHECK (char_length(bookno) <= 20),
    pageno citext CHECK (char_length(pageno) <= 20),
    status citext CHECK (char_length(status) <= 15),
    statusdate timestamp,
    receivedate timestamp,
    receivetime timestamp,
    writdate timestamp,
    judgementdate timestamp,
    svcdate timestamp,
    clerk citext CHECK (char_length(clerk) <= 20),
    servedby citext CHECK (char_length(servedby) <= 20),
    svclocation citext CHECK (char_length(svclocation) <= 75),
    courtname citext CHECK (char_length(courtname) <= 40),
    county citext CHECK (char_length(county) <= 40),
    typeofprocess citext,
    judgement citext,
    plaintiff citext,
    defendant citext,
    thirdparty citext,
    comments citext,
    printcomments flag DEFAULT 0,
    docketfee NUMERIC(19,4),
    certificationfee NUMERIC(19,4),
    feepmttype citext CHECK (char_length(feepmttype) <= 1),
    feecheckno citext CHECK (char_length(feecheckno) <= 20),
    feereceipt citext CHECK (char_length(feereceipt) <= 20),
    attorneyid citext CHECK (char_length(attorneyid) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_dockets_status ON dockets (status);
CREATE INDEX IF NOT EXISTS ix_dockets_receivedate ON dockets (receivedate);
CREATE INDEX IF NOT EXISTS ix_dockets_servedby ON dockets (servedby);
CREATE INDEX IF NOT EXISTS ix_dockets_attorneyid ON dockets (attorneyid);
CREATE INDEX IF NOT EXISTS ix_dockets_caseno ON dockets (caseno);
CREATE INDEX IF NOT EXISTS ix_dockets_clerk ON dockets (clerk);
CREATE INDEX IF NOT EXISTS ix_dockets_agencyno ON dockets (agencyno);
CREATE INDEX IF NOT EXISTS ix_dockets_stateno ON dockets (stateno);
CREATE INDEX IF NOT EXISTS ix_dockets_judgementdate ON dockets (judgementdate);

-- LEVY: one row per levy of an execution.
CREATE TABLE IF NOT EXISTS levy (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno citext NOT NULL UNIQUE CHECK (char_length(levyno) <= 12),
    receiptno citext CHECK (char_length(receiptno) <= 20),
    levytype citext CHECK (char_length(levytype) <= 30),
    clerk citext CHECK (char_length(clerk) <= 20),
    leviedby citext CHECK (char_length(leviedby) <= 20),
    assignedto citext CHECK (char_length(assignedto) <= 20),
    receivedate timestamp,
    receivetime timestamp,
    statusdate timestamp,
    levydate timestamp,
    levytime timestamp,
    saledate timestamp,
    saletime timestamp,
    depositdate timestamp,
    status citext CHECK (char_length(status) <= 15),
    salelocation citext CHECK (char_length(salelocation) <= 75),
    soldby citext CHECK (char_length(soldby) <= 40),
    title citext CHECK (char_length(title) <= 40),
    instructions citext,
    comments1 citext,
    comments2 citext,
    printcomments1 flag DEFAULT 0,
    printcomments2 flag DEFAULT 0,
    judgementamount NUMERIC(19,4),
    preinterest NUMERIC(19,4),
    liquidationamount NUMERIC(19,4),
    salemoney NUMERIC(19,4),
    satisfaction NUMERIC(19,4),
    levyfee NUMERIC(19,4),
    advertisementfee NUMERIC(19,4),
    billofsalefee NUMERIC(19,4),
    holdingsalefee NUMERIC(19,4),
    recordfee NUMERIC(19,4),
    releasefee NUMERIC(19,4),
    depositamount NUMERIC(19,4),
    deposittype citext CHECK (char_length(deposittype) <= 1),
    depositcheckno citext CHECK (char_length(depositcheckno) <= 20),
    depositreceipt citext CHECK (char_length(depositreceipt) <= 20),
    annualint NUMERIC(12,6),
    intoption citext CHECK (char_length(intoption) <= 20),
    defendreturn citext CHECK (char_length(defendreturn) <= 20),
    defendreturnto citext CHECK (char_length(defendreturnto) <= 60),
    defendcheckno citext CHECK (char_length(defendcheckno) <= 20),
    plainreturn citext CHECK (char_length(plainreturn) <= 20),
    plainreturnto citext CHECK (char_length(plainreturnto) <= 60),
    plaincheckno citext CHECK (char_length(plaincheckno) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_levy_receiptno ON levy (receiptno);
CREATE INDEX IF NOT EXISTS ix_levy_leviedby ON levy (leviedby);
CREATE INDEX IF NOT EXISTS ix_levy_levydate ON levy (levydate);
CREATE INDEX IF NOT EXISTS ix_levy_status ON levy (status);
CREATE INDEX IF NOT EXISTS ix_levy_clerk ON levy (clerk);
CREATE INDEX IF NOT EXISTS ix_levy_assignedto ON levy (assignedto);

-- LEVYEXP: costs of a levy.
CREATE TABLE IF NOT EXISTS levyexp (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno citext CHECK (char_length(levyno) <= 12),
    expdate timestamp,
    type citext CHECK (char_length(type) <= 40),
    payableto citext CHECK (char_length(payableto) <= 60),
    amount NUMERIC(19,4),
    checkno citext CHECK (char_length(checkno) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_levyexp_levyno ON levyexp (levyno);

-- LEVYDEP: further cost deposits of a levy.
CREATE TABLE IF NOT EXISTS levydep (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno citext CHECK (char_length(levyno) <= 12),
    depdate timestamp,
    amount NUMERIC(19,4),
    checkno citext CHECK (char_length(checkno) <= 20),
    receiptno citext CHECK (char_length(receiptno) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_levydep_levyno ON levydep (levyno);

-- LEVYPAY: debtor payments of a levy.
CREATE TABLE IF NOT EXISTS levypay (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno citext CHECK (char_length(levyno) <= 12),
    paydate timestamp,
    amount NUMERIC(19,4),
    checkno citext CHECK (char_length(checkno) <= 20),
    receiptno citext CHECK (char_length(receiptno) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_levypay_levyno ON levypay (levyno);

-- LEVYINT: interest periods of a levy.
CREATE TABLE IF NOT EXISTS levyint (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno citext CHECK (char_length(levyno) <= 12),
    datefrom timestamp,
    dateto timestamp,
    rate NUMERIC(12,6),
    amount NUMERIC(19,4)
);
CREATE INDEX IF NOT EXISTS ix_levyint_levyno ON levyint (levyno);

-- SUBJECTS: persons and businesses to serve on a document (Role R) and debtors of a levy (Role D).
CREATE TABLE IF NOT EXISTS subjects (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    entered timestamp,
    levyno citext CHECK (char_length(levyno) <= 12),
    role citext CHECK (char_length(role) <= 2),
    subjecttype citext CHECK (char_length(subjecttype) <= 1),
    mnino citext CHECK (char_length(mnino) <= 20),
    name citext CHECK (char_length(name) <= 70),
    alias citext CHECK (char_length(alias) <= 40),
    dba citext CHECK (char_length(dba) <= 40),
    streetnu citext CHECK (char_length(streetnu) <= 6),
    dir citext CHECK (char_length(dir) <= 2),
    street citext CHECK (char_length(street) <= 30),
    appt citext CHECK (char_length(appt) <= 10),
    city citext CHECK (char_length(city) <= 18),
    state citext CHECK (char_length(state) <= 2),
    zip citext CHECK (char_length(zip) <= 10),
    geoarea citext CHECK (char_length(geoarea) <= 4),
    geosub1 citext CHECK (char_length(geosub1) <= 4),
    geosub2 citext CHECK (char_length(geosub2) <= 4),
    geosub3 citext CHECK (char_length(geosub3) <= 4),
    phone citext CHECK (char_length(phone) <= 15),
    altstreet citext CHECK (char_length(altstreet) <= 30),
    altcity citext CHECK (char_length(altcity) <= 18),
    altstate citext CHECK (char_length(altstate) <= 2),
    altzip citext CHECK (char_length(altzip) <= 10),
    altphone citext CHECK (char_length(altphone) <= 15),
    profile citext CHECK (char_length(profile) <= 120),
    courttime timestamp,
    witnessfee flag DEFAULT 0,
    assigntype citext CHECK (char_length(assigntype) <= 1),
    assignedto citext CHECK (char_length(assignedto) <= 30),
    officerdate timestamp,
    officertime timestamp,
    svccounty citext CHECK (char_length(svccounty) <= 1),
    servedby citext CHECK (char_length(servedby) <= 30),
    title citext CHECK (char_length(title) <= 8),
    svcdate timestamp,
    svctime timestamp,
    svclocation citext CHECK (char_length(svclocation) <= 75),
    printsvclocation flag DEFAULT 0,
    svctype citext CHECK (char_length(svctype) <= 2),
    svcinfo1 citext CHECK (char_length(svcinfo1) <= 50),
    svcinfo2 citext CHECK (char_length(svcinfo2) <= 60),
    comments citext,
    printcomments flag DEFAULT 0,
    suppinfo citext,
    confine citext,
    enforceable citext,
    feesearned citext,
    purge citext,
    other citext,
    printsuppinfo flag DEFAULT 0,
    receiptno citext CHECK (char_length(receiptno) <= 20)
);
CREATE INDEX IF NOT EXISTS ix_subjects_receiptno ON subjects (receiptno);
CREATE INDEX IF NOT EXISTS ix_subjects_levyno ON subjects (levyno);
CREATE INDEX IF NOT EXISTS ix_subjects_name ON subjects (name);
CREATE INDEX IF NOT EXISTS ix_subjects_servedby ON subjects (servedby);
CREATE INDEX IF NOT EXISTS ix_subjects_assignedto ON subjects (assignedto);
CREATE INDEX IF NOT EXISTS ix_subjects_mnino ON subjects (mnino);
CREATE INDEX IF NOT EXISTS ix_subjects_svcdate ON subjects (svcdate);

-- ReceiptFee: child-support fines of a document.
CREATE TABLE IF NOT EXISTS receiptfee (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno citext CHECK (char_length(receiptno) <= 20),
    type citext CHECK (char_length(type) <= 40),
    amount NUMERIC(19,4)
);
CREATE INDEX IF NOT EXISTS ix_receiptfee_receiptno ON receiptfee (receiptno);

-- ATTORNEYS: agents (attorneys and others who bring papers).
CREATE TABLE IF NOT EXISTS attorneys (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    attorneyid citext NOT NULL UNIQUE CHECK (char_length(attorneyid) <= 20),
    lname citext CHECK (char_length(lname) <= 40),
    fmname citext CHECK (char_length(fmname) <= 40),
    title citext CHECK (char_length(title) <= 20),
    firmname citext CHECK (char_length(firmname) <= 60),
    street citext CHECK (char_length(street) <= 60),
    city citext CHECK (char_length(city) <= 30),
    state citext CHECK (char_length(state) <= 2),
    zip citext CHECK (char_length(zip) <= 10),
    phone citext CHECK (char_length(phone) <= 20),
    emailaddress citext CHECK (char_length(emailaddress) <= 100),
    emailnotification flag DEFAULT 0,
    status citext CHECK (char_length(status) <= 1),
    enabled flag DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_attorneys_lname ON attorneys (lname);
CREATE INDEX IF NOT EXISTS ix_attorneys_firmname ON attorneys (firmname);

-- STATUSTYPES: status names of documents (Code R) and of executions and levies (Code E).
CREATE TABLE IF NOT EXISTS statustypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code citext CHECK (char_length(code) <= 1),
    name citext CHECK (char_length(name) <= 15),
    active flag DEFAULT 0,
    defaultstatus flag DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_statustypes_code ON statustypes (code);

-- SVCTYPES: service types and their return-of-service wording.
CREATE TABLE IF NOT EXISTS svctypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code citext CHECK (char_length(code) <= 2),
    category citext CHECK (char_length(category) <= 30),
    type citext CHECK (char_length(type) <= 60),
    printcategory flag DEFAULT 0,
    printtype flag DEFAULT 0,
    rtnsvcwording citext,
    combowording citext
);
CREATE INDEX IF NOT EXISTS ix_svctypes_code ON svctypes (code);

-- TamorLookup: code lists (1 fine types, 2 levy expense types, C courts, Y counties, U units).
CREATE TABLE IF NOT EXISTS tamorlookup (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code citext CHECK (char_length(code) <= 1),
    name citext CHECK (char_length(name) <= 60)
);
CREATE INDEX IF NOT EXISTS ix_tamorlookup_code ON tamorlookup (code);

-- TamorProcessTypes: process types offered per document category.
CREATE TABLE IF NOT EXISTS tamorprocesstypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    categorycode citext CHECK (char_length(categorycode) <= 3),
    processdescription citext CHECK (char_length(processdescription) <= 50),
    include flag DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_tamorprocesstypes_categorycode ON tamorprocesstypes (categorycode);

-- NEXTNO: the module's counters (ATTORNEY, RECEIPT).
CREATE TABLE IF NOT EXISTS nextno (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    type citext NOT NULL UNIQUE CHECK (char_length(type) <= 20),
    nextno INTEGER
);

-- TEMPLATES: the one row of module options, default fees and wording templates.
CREATE TABLE IF NOT EXISTS templates (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    autoreceipt flag DEFAULT 0,
    autorefundreceipt flag DEFAULT 0,
    allowdepositreceiptnumberedit flag DEFAULT 0,
    allowrefundreceiptnumberedit flag DEFAULT 0,
    criduediligence flag DEFAULT 0,
    criposted flag DEFAULT 0,
    nonduediligence flag DEFAULT 0,
    officerdatetime flag DEFAULT 0,
    receiptlogos flag DEFAULT 0,
    rtnsvclogos flag DEFAULT 0,
    showexecpastduerpt flag DEFAULT 0,
    showexecsvcinfo flag DEFAULT 0,
    showjudgedatealert flag DEFAULT 0,
    useallunits flag DEFAULT 0,
    subjectorder flag DEFAULT 0,
    nonfee NUMERIC(19,4),
    enffee NUMERIC(19,4),
    crifee NUMERIC(19,4),
    dvifee NUMERIC(19,4),
    cldfee NUMERIC(19,4),
    certificationfee NUMERIC(19,4),
    levyfee NUMERIC(19,4),
    liquidationamount NUMERIC(19,4),
    satisfactionfee NUMERIC(19,4),
    judgedatenumdays INTEGER,
    report_copies INTEGER,
    county citext CHECK (char_length(county) <= 40),
    sheriff citext CHECK (char_length(sheriff) <= 60),
    childcustody citext,
    cldincounty citext,
    cldinstructions citext,
    cldoutcounty citext,
    combowording citext,
    custody citext,
    duediligence citext,
    dvistandard citext,
    exclusive citext,
    execrtndescription citext,
    firesurr citext,
    fireuse citext,
    levynotice citext,
    levyrelease citext,
    levyrtndescription citext,
    mortgage citext,
    possession citext,
    replevin citext,
    rtncustody citext,
    rtnexclusive citext,
    rtnfiresurr citext,
    rtnfireuse citext,
    salenotice citext,
    salertndescription citext
);

-- TamorAttachments: files, URLs and images attached to documents and executions.
CREATE TABLE IF NOT EXISTS tamorattachments (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno citext CHECK (char_length(receiptno) <= 20),
    description citext CHECK (char_length(description) <= 50),
    filename citext CHECK (char_length(filename) <= 75),
    dateadded timestamp,
    comments citext,
    addedbyfkey VARCHAR(22)
);
CREATE INDEX IF NOT EXISTS ix_tamorattachments_receiptno ON tamorattachments (receiptno);

-- TamorAttachmentChunks: the bytes of each attachment, in rows of 512000 bytes (the last one
-- shorter) numbered from 1; an attachment without rows is empty. They go with their attachment.
CREATE TABLE IF NOT EXISTS tamorattachmentchunks (
    attachmentkey VARCHAR(22) NOT NULL REFERENCES tamorattachments (uniquekey) ON DELETE CASCADE,
    chunkno INTEGER NOT NULL,
    data bytea NOT NULL,
    PRIMARY KEY (attachmentkey, chunkno)
);

-- Rows a new database needs: the counters, the one configuration row, the fixed status codes,
-- process types per category and service types. Fixed keys, so a second run adds nothing.
INSERT INTO nextno (uniquekey, type, nextno) VALUES ('SEEDNEXTNOATTORNEY0001', 'ATTORNEY', 1) ON CONFLICT DO NOTHING;
INSERT INTO nextno (uniquekey, type, nextno) VALUES ('SEEDNEXTNORECEIPT00001', 'RECEIPT', 1) ON CONFLICT DO NOTHING;
INSERT INTO templates (uniquekey, autoreceipt, autorefundreceipt, allowdepositreceiptnumberedit, allowrefundreceiptnumberedit, criduediligence, criposted, nonduediligence, officerdatetime, receiptlogos, rtnsvclogos, showexecpastduerpt, showexecsvcinfo, showjudgedatealert, useallunits, subjectorder, nonfee, enffee, crifee, dvifee, cldfee, certificationfee, levyfee, liquidationamount, satisfactionfee, judgedatenumdays, report_copies) VALUES ('SEEDTEMPLATES000000001', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 40, 40, 0, 0, 40, 0, 40, 0, 0, 90, 1) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000001', 'R', 'NOT SERVED', 1, 1) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000002', 'R', 'SERVED', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000003', 'R', 'NON-EXECUTED', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000004', 'R', 'EXPIRED', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000005', 'E', 'NOT SATISFIED', 1, 1) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000006', 'E', 'SATISFIED', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000007', 'E', 'EXPIRED', 1, 0) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000001', 'CLD', 'CHILD SUPPORT SUMMONS', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000002', 'CLD', 'INCOME DEDUCTION ORDER', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000003', 'CLD', 'ORDER TO SHOW CAUSE', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000004', 'CLD', 'WRIT OF BODILY ATTACHMENT', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000005', 'CRI', 'SUBPOENA FOR TRIAL', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000006', 'CRI', 'SUBPOENA FOR DEPOSITION', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000007', 'CRI', 'CRIMINAL SUMMONS', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000008', 'CRI', 'NOTICE TO APPEAR', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000009', 'DVI', 'TEMPORARY INJUNCTION FOR PROTECTION', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000010', 'DVI', 'FINAL INJUNCTION FOR PROTECTION', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000011', 'DVI', 'NOTICE OF HEARING', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000012', 'DVI', 'ORDER OF DISMISSAL', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000013', 'ENF', 'WRIT OF POSSESSION', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000014', 'ENF', 'WRIT OF REPLEVIN', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000015', 'ENF', 'WRIT OF ASSISTANCE', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000016', 'ENF', 'WRIT OF ATTACHMENT', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000017', 'NON', 'SUMMONS', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000018', 'NON', 'SUBPOENA DUCES TECUM', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000019', 'NON', 'EVICTION SUMMONS', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000020', 'NON', 'NOTICE OF ACTION', 1) ON CONFLICT DO NOTHING;
INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000021', 'NON', 'ORDER TO APPEAR', 1) ON CONFLICT DO NOTHING;
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000001', 'IN', 'INDIVIDUAL', 'PERSONALLY SERVED', 1, 1, 'by delivering a true copy to the within named [SUBJECT] in person', 'by delivering a true copy to the within named [SUBJECT] in person') ON CONFLICT DO NOTHING;
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000002', 'IE', 'INDIVIDUAL', 'PERSONALLY SERVED - EXPEDITED', 1, 1, 'by delivering a true copy to the within named [SUBJECT] in person', 'by delivering a true copy to the within named [SUBJECT] in person') ON CONFLICT DO NOTHING;
-- Seeded wording once named the subject with a token the wording merge does not know.
UPDATE svctypes SET rtnsvcwording = replace(rtnsvcwording, '[SUBJECTNAME]', '[SUBJECT]'), combowording = replace(combowording, '[SUBJECTNAME]', '[SUBJECT]') WHERE uniquekey IN ('SEEDSVCTYPE00000000001', 'SEEDSVCTYPE00000000002');
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000003', 'SU', 'SUBSTITUTE', 'SUBSTITUTE SERVICE', 1, 1, 'by delivering a true copy at the usual place of abode to a person residing therein who is 15 years of age or older', 'by delivering a true copy at the usual place of abode to a person residing therein who is 15 years of age or older') ON CONFLICT DO NOTHING;
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000004', 'PO', 'POSTED', 'POSTED', 1, 1, 'by attaching a true copy to a conspicuous place on the property', 'by attaching a true copy to a conspicuous place on the property') ON CONFLICT DO NOTHING;
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000005', 'CO', 'CORPORATE', 'CORPORATE SERVICE', 1, 1, 'by delivering a true copy to an officer or registered agent of the business', 'by delivering a true copy to an officer or registered agent of the business') ON CONFLICT DO NOTHING;
INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000006', 'NS', 'NON-SERVICE', 'NOT FOUND', 1, 1, 'after diligent search and inquiry the within named could not be found in this county', 'after diligent search and inquiry the within named could not be found in this county') ON CONFLICT DO NOTHING;

-- The rows of the execution financial-history report: every receipt (type 1: the levy's cost
-- deposit, its additional deposits and the debtor's payments) and disbursement (type 2: its
-- costs) of each levy that has one on a day from p_begindate to p_enddate, from the levy's first
-- transaction to the end of p_enddate, so the levy's sum is its open balance then; every levy
-- when p_levyno is blank. transactionamount is the receipt, or the disbursement negated. Rows
-- without a date or an amount are no transactions; sheriff's fees (no date of their own) and
-- refunds (undated text columns) are not part of it. The SELECT is the one the SQLite routine
-- runs (suite/routines/SuiteProcedures.cpp), with the variables in place of its marks.
DROP FUNCTION IF EXISTS tamor.spkv_getexecutionfinancialhistory(text, timestamp, timestamp);
CREATE FUNCTION tamor.spkv_getexecutionfinancialhistory(
    p_levyno text, p_begindate timestamp, p_enddate timestamp)
RETURNS TABLE (executionnumber citext, levyno citext, levystatusdate timestamp, transactiontype integer,
               transactiondatetimestamp timestamp, transactiondescription text,
               depositamount numeric(19,4), disbursementamount numeric(19,4), transactionamount numeric(19,4))
LANGUAGE plpgsql STABLE SET search_path = tamor, public, pg_temp
AS $fn$
#variable_conflict use_column
DECLARE
    v_levyno citext := NULLIF(btrim(p_levyno), '');
    v_from timestamp := date_trunc('day', p_begindate);
    v_before timestamp := date_trunc('day', p_enddate) + interval '1 day';
BEGIN
    IF p_begindate IS NULL THEN
        RAISE EXCEPTION 'spkv_GetExecutionFinancialHistory: BeginDate is required.';
    END IF;
    IF p_enddate IS NULL THEN
        RAISE EXCEPTION 'spkv_GetExecutionFinancialHistory: EndDate is required.';
    END IF;
    RETURN QUERY
    WITH lv AS (
        SELECT UniqueKey, ReceiptNo, LevyNo, StatusDate, DepositAmount, DepositDate, DepositReceipt FROM Levy
        WHERE (v_levyno IS NULL OR LevyNo = v_levyno)
    ), tx AS (
        SELECT L.ReceiptNo AS ExecutionNumber, L.LevyNo AS LevyNo, L.StatusDate AS LevyStatusDate,
               1 AS TransactionType, L.DepositDate AS TransactionDateTimeStamp,
               TRIM('COST DEPOSIT ' || COALESCE(L.DepositReceipt, '')) AS TransactionDescription,
               L.DepositAmount AS DepositAmount, CAST(NULL AS NUMERIC(19,4)) AS DisbursementAmount, L.DepositAmount AS TransactionAmount,
               L.UniqueKey AS RowKey
          FROM lv L WHERE L.DepositAmount <> 0 AND L.DepositDate IS NOT NULL
        UNION ALL
        SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 1, D.DepDate,
               TRIM('ADDITIONAL DEPOSIT ' || COALESCE(D.ReceiptNo, '')), D.Amount, NULL, D.Amount, D.UniqueKey
          FROM LevyDep D JOIN lv L ON L.LevyNo = D.LevyNo WHERE D.Amount <> 0 AND D.DepDate IS NOT NULL
        UNION ALL
        SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 1, P.PayDate,
               TRIM('DEBTOR PAYMENT ' || COALESCE(P.ReceiptNo, '')), P.Amount, NULL, P.Amount, P.UniqueKey
          FROM LevyPay P JOIN lv L ON L.LevyNo = P.LevyNo WHERE P.Amount <> 0 AND P.PayDate IS NOT NULL
        UNION ALL
        SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 2, E.ExpDate,
               TRIM(COALESCE(NULLIF(E.Type, ''), 'COST') || COALESCE(' - ' || NULLIF(E.PayableTo, ''), '')),
               NULL, E.Amount, -E.Amount, E.UniqueKey
          FROM LevyExp E JOIN lv L ON L.LevyNo = E.LevyNo WHERE E.Amount <> 0 AND E.ExpDate IS NOT NULL
    )
    SELECT ExecutionNumber, LevyNo, LevyStatusDate, TransactionType, TransactionDateTimeStamp,
           TransactionDescription, DepositAmount, DisbursementAmount, TransactionAmount
      FROM tx
     WHERE TransactionDateTimeStamp < v_before
       AND LevyNo IN (SELECT LevyNo FROM tx WHERE TransactionDateTimeStamp >= v_from AND TransactionDateTimeStamp < v_before)
     ORDER BY ExecutionNumber, LevyNo, TransactionDateTimeStamp, TransactionType, RowKey;
END
$fn$;

-- The application role reads and writes the module's tables (not the schema's bookkeeping).
GRANT USAGE ON SCHEMA tamor TO tamorix_app;
GRANT SELECT, INSERT, UPDATE, DELETE ON tamor.receipts, tamor.dockets, tamor.levy, tamor.levyexp, tamor.levydep,
    tamor.levypay, tamor.levyint, tamor.subjects, tamor.receiptfee, tamor.attorneys, tamor.statustypes,
    tamor.svctypes, tamor.tamorlookup, tamor.tamorprocesstypes, tamor.nextno, tamor.templates,
    tamor.tamorattachments TO tamorix_app;
-- An attachment's bytes are replaced by deleting and inserting its chunks, never updated.
GRANT SELECT, INSERT, DELETE ON tamor.tamorattachmentchunks TO tamorix_app;

-- Search-bar indexes: the columns the document and execution search bars search by typed prefix
-- or date range. citext's ILIKE cannot use a btree index: a typed prefix is searched as a LIKE on
-- the lower-cased first 100 characters, which these indexes answer under any collation.
CREATE INDEX IF NOT EXISTS ix_receipts_issuedate ON receipts (issuedate);
CREATE INDEX IF NOT EXISTS ix_subjects_name_prefix ON subjects (lower(left(name::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_subjects_street_prefix ON subjects (lower(left(street::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_subjects_city_prefix ON subjects (lower(left(city::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_receiptno_prefix ON receipts (lower(left(receiptno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_agencyno_prefix ON receipts (lower(left(agencyno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_caseno_prefix ON receipts (lower(left(caseno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_checkno_prefix ON receipts (lower(left(checkno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_plaintiff_prefix ON receipts (lower(left(plaintiff::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_defendant_prefix ON receipts (lower(left(defendant::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_receipts_courtname_prefix ON receipts (lower(left(courtname::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_receiptno_prefix ON dockets (lower(left(receiptno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_agencyno_prefix ON dockets (lower(left(agencyno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_caseno_prefix ON dockets (lower(left(caseno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_stateno_prefix ON dockets (lower(left(stateno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_feecheckno_prefix ON dockets (lower(left(feecheckno::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_plaintiff_prefix ON dockets (lower(left(plaintiff::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_defendant_prefix ON dockets (lower(left(defendant::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_thirdparty_prefix ON dockets (lower(left(thirdparty::text, 100)) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ix_dockets_courtname_prefix ON dockets (lower(left(courtname::text, 100)) text_pattern_ops);
