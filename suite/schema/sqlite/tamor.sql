-- Suite database TAMOR: court-process records.
--
-- Run whole by the schema bootstrap on a connection to this database; it runs again whenever
-- the text changes, so every statement creates only what is missing (IF NOT EXISTS, CREATE OR
-- REPLACE). Append new tables at the end, one block per table with a comment line.
-- SQLite: text columns TEXT/VARCHAR(n) ... COLLATE UNOCASE (row keys without it: case-sensitive),
-- yes/no BOOLEAN 0/1, money NUMERIC(19,4), date-times DATETIME holding 'yyyy-MM-dd HH:mm:ss',
-- binary BLOB. The declarations give the program its field types and widths.

-- RECEIPTS: one row per court paper received for service (a document).
CREATE TABLE IF NOT EXISTS receipts (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno VARCHAR(20) COLLATE UNOCASE NOT NULL UNIQUE,
    category VARCHAR(3) COLLATE UNOCASE,
    processtypefkey VARCHAR(22),
    typewrit TEXT COLLATE UNOCASE,
    status VARCHAR(15) COLLATE UNOCASE,
    statusdate DATETIME,
    agencyno VARCHAR(20) COLLATE UNOCASE,
    caseno VARCHAR(20) COLLATE UNOCASE,
    dorcaseno VARCHAR(30) COLLATE UNOCASE,
    receivedate DATETIME,
    receivetime DATETIME,
    clerk VARCHAR(20) COLLATE UNOCASE,
    issuedate DATETIME,
    serveby DATETIME,
    courtname VARCHAR(40) COLLATE UNOCASE,
    county VARCHAR(40) COLLATE UNOCASE,
    courtdate VARCHAR(40) COLLATE UNOCASE,
    appearbefore VARCHAR(60) COLLATE UNOCASE,
    clerkofcourt TEXT COLLATE UNOCASE,
    plaintiff TEXT COLLATE UNOCASE,
    defendant TEXT COLLATE UNOCASE,
    thirdparty TEXT COLLATE UNOCASE,
    comments TEXT COLLATE UNOCASE,
    printcomments BOOLEAN DEFAULT 0,
    servicecost NUMERIC(19,4),
    otherfees NUMERIC(19,4),
    depositamount NUMERIC(19,4),
    refund NUMERIC(19,4),
    feetype VARCHAR(20) COLLATE UNOCASE,
    paymenttype VARCHAR(1) COLLATE UNOCASE,
    checkno VARCHAR(20) COLLATE UNOCASE,
    depositreceipt VARCHAR(20) COLLATE UNOCASE,
    refundreceipt VARCHAR(20) COLLATE UNOCASE,
    refundcheckno VARCHAR(20) COLLATE UNOCASE,
    refunddate DATETIME,
    exclusive BOOLEAN DEFAULT 0,
    fireuse BOOLEAN DEFAULT 0,
    firesurr BOOLEAN DEFAULT 0,
    custody BOOLEAN DEFAULT 0,
    firearmsto VARCHAR(60) COLLATE UNOCASE,
    childrento VARCHAR(60) COLLATE UNOCASE,
    wkshtoption VARCHAR(3) COLLATE UNOCASE,
    attorneyid VARCHAR(20) COLLATE UNOCASE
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
    receiptno VARCHAR(20) COLLATE UNOCASE NOT NULL UNIQUE,
    agencyno VARCHAR(20) COLLATE UNOCASE,
    caseno VARCHAR(20) COLLATE UNOCASE,
    stateno VARCHAR(20) COLLATE UNOCASE,
    bookno VARCHAR(20) COLLATE UNOCASE,
    pageno VARCHAR(20) COLLATE UNOCASE,
    status VARCHAR(15) COLLATE UNOCASE,
    statusdate DATETIME,
    receivedate DATETIME,
    receivetime DATETIME,
    writdate DATETIME,
    judgementdate DATETIME,
    svcdate DATETIME,
    clerk VARCHAR(20) COLLATE UNOCASE,
    servedby VARCHAR(20) COLLATE UNOCASE,
    svclocation VARCHAR(75) COLLATE UNOCASE,
    courtname VARCHAR(40) COLLATE UNOCASE,
    county VARCHAR(40) COLLATE UNOCASE,
    typeofprocess TEXT COLLATE UNOCASE,
    judgement TEXT COLLATE UNOCASE,
    plaintiff TEXT COLLATE UNOCASE,
    defendant TEXT COLLATE UNOCASE,
    thirdparty TEXT COLLATE UNOCASE,
    comments TEXT COLLATE UNOCASE,
    printcomments BOOLEAN DEFAULT 0,
    docketfee NUMERIC(19,4),
    certificationfee NUMERIC(19,4),
    feepmttype VARCHAR(1) COLLATE UNOCASE,
    feecheckno VARCHAR(20) COLLATE UNOCASE,
    feereceipt VARCHAR(20) COLLATE UNOCASE,
    attorneyid VARCHAR(20) COLLATE UNOCASE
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
    levyno VARCHAR(12) COLLATE UNOCASE NOT NULL UNIQUE,
    receiptno VARCHAR(20) COLLATE UNOCASE,
    levytype VARCHAR(30) COLLATE UNOCASE,
    clerk VARCHAR(20) COLLATE UNOCASE,
    leviedby VARCHAR(20) COLLATE UNOCASE,
    assignedto VARCHAR(20) COLLATE UNOCASE,
    receivedate DATETIME,
    receivetime DATETIME,
    statusdate DATETIME,
    levydate DATETIME,
    levytime DATETIME,
    saledate DATETIME,
    saletime DATETIME,
    depositdate DATETIME,
    status VARCHAR(15) COLLATE UNOCASE,
    salelocation VARCHAR(75) COLLATE UNOCASE,
    soldby VARCHAR(40) COLLATE UNOCASE,
    title VARCHAR(40) COLLATE UNOCASE,
    instructions TEXT COLLATE UNOCASE,
    comments1 TEXT COLLATE UNOCASE,
    comments2 TEXT COLLATE UNOCASE,
    printcomments1 BOOLEAN DEFAULT 0,
    printcomments2 BOOLEAN DEFAULT 0,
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
    deposittype VARCHAR(1) COLLATE UNOCASE,
    depositcheckno VARCHAR(20) COLLATE UNOCASE,
    depositreceipt VARCHAR(20) COLLATE UNOCASE,
    annualint NUMERIC(12,6),
    intoption VARCHAR(20) COLLATE UNOCASE,
    defendreturn VARCHAR(20) COLLATE UNOCASE,
    defendreturnto VARCHAR(60) COLLATE UNOCASE,
    defendcheckno VARCHAR(20) COLLATE UNOCASE,
    plainreturn VARCHAR(20) COLLATE UNOCASE,
    plainreturnto VARCHAR(60) COLLATE UNOCASE,
    plaincheckno VARCHAR(20) COLLATE UNOCASE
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
    levyno VARCHAR(12) COLLATE UNOCASE,
    expdate DATETIME,
    type VARCHAR(40) COLLATE UNOCASE,
    payableto VARCHAR(60) COLLATE UNOCASE,
    amount NUMERIC(19,4),
    checkno VARCHAR(20) COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS ix_levyexp_levyno ON levyexp (levyno);

-- LEVYDEP: further cost deposits of a levy.
CREATE TABLE IF NOT EXISTS levydep (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno VARCHAR(12) COLLATE UNOCASE,
    depdate DATETIME,
    amount NUMERIC(19,4),
    checkno VARCHAR(20) COLLATE UNOCASE,
    receiptno VARCHAR(20) COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS ix_levydep_levyno ON levydep (levyno);

-- LEVYPAY: debtor payments of a levy.
CREATE TABLE IF NOT EXISTS levypay (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno VARCHAR(12) COLLATE UNOCASE,
    paydate DATETIME,
    amount NUMERIC(19,4),
    checkno VARCHAR(20) COLLATE UNOCASE,
    receiptno VARCHAR(20) COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS ix_levypay_levyno ON levypay (levyno);

-- LEVYINT: interest periods of a levy.
CREATE TABLE IF NOT EXISTS levyint (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    levyno VARCHAR(12) COLLATE UNOCASE,
    datefrom DATETIME,
    dateto DATETIME,
    rate NUMERIC(12,6),
    amount NUMERIC(19,4)
);
CREATE INDEX IF NOT EXISTS ix_levyint_levyno ON levyint (levyno);

-- SUBJECTS: persons and businesses to serve on a document (Role R) and debtors of a levy (Role D).
CREATE TABLE IF NOT EXISTS subjects (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    entered DATETIME,
    levyno VARCHAR(12) COLLATE UNOCASE,
    role VARCHAR(2) COLLATE UNOCASE,
    subjecttype VARCHAR(1) COLLATE UNOCASE,
    mnino VARCHAR(20) COLLATE UNOCASE,
    name VARCHAR(70) COLLATE UNOCASE,
    alias VARCHAR(40) COLLATE UNOCASE,
    dba VARCHAR(40) COLLATE UNOCASE,
    streetnu VARCHAR(6) COLLATE UNOCASE,
    dir VARCHAR(2) COLLATE UNOCASE,
    street VARCHAR(30) COLLATE UNOCASE,
    appt VARCHAR(10) COLLATE UNOCASE,
    city VARCHAR(18) COLLATE UNOCASE,
    state VARCHAR(2) COLLATE UNOCASE,
    zip VARCHAR(10) COLLATE UNOCASE,
    geoarea VARCHAR(4) COLLATE UNOCASE,
    geosub1 VARCHAR(4) COLLATE UNOCASE,
    geosub2 VARCHAR(4) COLLATE UNOCASE,
    geosub3 VARCHAR(4) COLLATE UNOCASE,
    phone VARCHAR(15) COLLATE UNOCASE,
    altstreet VARCHAR(30) COLLATE UNOCASE,
    altcity VARCHAR(18) COLLATE UNOCASE,
    altstate VARCHAR(2) COLLATE UNOCASE,
    altzip VARCHAR(10) COLLATE UNOCASE,
    altphone VARCHAR(15) COLLATE UNOCASE,
    profile VARCHAR(120) COLLATE UNOCASE,
    courttime DATETIME,
    witnessfee BOOLEAN DEFAULT 0,
    assigntype VARCHAR(1) COLLATE UNOCASE,
    assignedto VARCHAR(30) COLLATE UNOCASE,
    officerdate DATETIME,
    officertime DATETIME,
    svccounty VARCHAR(1) COLLATE UNOCASE,
    servedby VARCHAR(30) COLLATE UNOCASE,
    title VARCHAR(8) COLLATE UNOCASE,
    svcdate DATETIME,
    svctime DATETIME,
    svclocation VARCHAR(75) COLLATE UNOCASE,
    printsvclocation BOOLEAN DEFAULT 0,
    svctype VARCHAR(2) COLLATE UNOCASE,
    svcinfo1 VARCHAR(50) COLLATE UNOCASE,
    svcinfo2 VARCHAR(60) COLLATE UNOCASE,
    comments TEXT COLLATE UNOCASE,
    printcomments BOOLEAN DEFAULT 0,
    suppinfo TEXT COLLATE UNOCASE,
    confine TEXT COLLATE UNOCASE,
    enforceable TEXT COLLATE UNOCASE,
    feesearned TEXT COLLATE UNOCASE,
    purge TEXT COLLATE UNOCASE,
    other TEXT COLLATE UNOCASE,
    printsuppinfo BOOLEAN DEFAULT 0,
    receiptno VARCHAR(20) COLLATE UNOCASE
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
    receiptno VARCHAR(20) COLLATE UNOCASE,
    type VARCHAR(40) COLLATE UNOCASE,
    amount NUMERIC(19,4)
);
CREATE INDEX IF NOT EXISTS ix_receiptfee_receiptno ON receiptfee (receiptno);

-- ATTORNEYS: agents (attorneys and others who bring papers).
CREATE TABLE IF NOT EXISTS attorneys (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    attorneyid VARCHAR(20) COLLATE UNOCASE NOT NULL UNIQUE,
    lname VARCHAR(40) COLLATE UNOCASE,
    fmname VARCHAR(40) COLLATE UNOCASE,
    title VARCHAR(20) COLLATE UNOCASE,
    firmname VARCHAR(60) COLLATE UNOCASE,
    street VARCHAR(60) COLLATE UNOCASE,
    city VARCHAR(30) COLLATE UNOCASE,
    state VARCHAR(2) COLLATE UNOCASE,
    zip VARCHAR(10) COLLATE UNOCASE,
    phone VARCHAR(20) COLLATE UNOCASE,
    emailaddress VARCHAR(100) COLLATE UNOCASE,
    emailnotification BOOLEAN DEFAULT 0,
    status VARCHAR(1) COLLATE UNOCASE,
    enabled BOOLEAN DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_attorneys_lname ON attorneys (lname);
CREATE INDEX IF NOT EXISTS ix_attorneys_firmname ON attorneys (firmname);

-- STATUSTYPES: status names of documents (Code R) and of executions and levies (Code E).
CREATE TABLE IF NOT EXISTS statustypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code VARCHAR(1) COLLATE UNOCASE,
    name VARCHAR(15) COLLATE UNOCASE,
    active BOOLEAN DEFAULT 0,
    defaultstatus BOOLEAN DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_statustypes_code ON statustypes (code);

-- SVCTYPES: service types and their return-of-service wording.
CREATE TABLE IF NOT EXISTS svctypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code VARCHAR(2) COLLATE UNOCASE,
    category VARCHAR(30) COLLATE UNOCASE,
    type VARCHAR(60) COLLATE UNOCASE,
    printcategory BOOLEAN DEFAULT 0,
    printtype BOOLEAN DEFAULT 0,
    rtnsvcwording TEXT COLLATE UNOCASE,
    combowording TEXT COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS ix_svctypes_code ON svctypes (code);

-- TamorLookup: code lists (1 fine types, 2 levy expense types, C courts, Y counties, U units).
CREATE TABLE IF NOT EXISTS tamorlookup (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    code VARCHAR(1) COLLATE UNOCASE,
    name VARCHAR(60) COLLATE UNOCASE
);
CREATE INDEX IF NOT EXISTS ix_tamorlookup_code ON tamorlookup (code);

-- TamorProcessTypes: process types offered per document category.
CREATE TABLE IF NOT EXISTS tamorprocesstypes (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    categorycode VARCHAR(3) COLLATE UNOCASE,
    processdescription VARCHAR(50) COLLATE UNOCASE,
    include BOOLEAN DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_tamorprocesstypes_categorycode ON tamorprocesstypes (categorycode);

-- NEXTNO: the module's counters (ATTORNEY, RECEIPT).
CREATE TABLE IF NOT EXISTS nextno (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    type VARCHAR(20) COLLATE UNOCASE NOT NULL UNIQUE,
    nextno INTEGER
);

-- TEMPLATES: the one row of module options, default fees and wording templates.
CREATE TABLE IF NOT EXISTS templates (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    autoreceipt BOOLEAN DEFAULT 0,
    autorefundreceipt BOOLEAN DEFAULT 0,
    allowdepositreceiptnumberedit BOOLEAN DEFAULT 0,
    allowrefundreceiptnumberedit BOOLEAN DEFAULT 0,
    criduediligence BOOLEAN DEFAULT 0,
    criposted BOOLEAN DEFAULT 0,
    nonduediligence BOOLEAN DEFAULT 0,
    officerdatetime BOOLEAN DEFAULT 0,
    receiptlogos BOOLEAN DEFAULT 0,
    rtnsvclogos BOOLEAN DEFAULT 0,
    showexecpastduerpt BOOLEAN DEFAULT 0,
    showexecsvcinfo BOOLEAN DEFAULT 0,
    showjudgedatealert BOOLEAN DEFAULT 0,
    useallunits BOOLEAN DEFAULT 0,
    subjectorder BOOLEAN DEFAULT 0,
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
    county VARCHAR(40) COLLATE UNOCASE,
    sheriff VARCHAR(60) COLLATE UNOCASE,
    childcustody TEXT COLLATE UNOCASE,
    cldincounty TEXT COLLATE UNOCASE,
    cldinstructions TEXT COLLATE UNOCASE,
    cldoutcounty TEXT COLLATE UNOCASE,
    combowording TEXT COLLATE UNOCASE,
    custody TEXT COLLATE UNOCASE,
    duediligence TEXT COLLATE UNOCASE,
    dvistandard TEXT COLLATE UNOCASE,
    exclusive TEXT COLLATE UNOCASE,
    execrtndescription TEXT COLLATE UNOCASE,
    firesurr TEXT COLLATE UNOCASE,
    fireuse TEXT COLLATE UNOCASE,
    levynotice TEXT COLLATE UNOCASE,
    levyrelease TEXT COLLATE UNOCASE,
    levyrtndescription TEXT COLLATE UNOCASE,
    mortgage TEXT COLLATE UNOCASE,
    possession TEXT COLLATE UNOCASE,
    replevin TEXT COLLATE UNOCASE,
    rtncustody TEXT COLLATE UNOCASE,
    rtnexclusive TEXT COLLATE UNOCASE,
    rtnfiresurr TEXT COLLATE UNOCASE,
    rtnfireuse TEXT COLLATE UNOCASE,
    salenotice TEXT COLLATE UNOCASE,
    salertndescription TEXT COLLATE UNOCASE
);

-- TamorAttachments: files, URLs and images attached to documents and executions.
CREATE TABLE IF NOT EXISTS tamorattachments (
    uniquekey VARCHAR(22) NOT NULL PRIMARY KEY,
    receiptno VARCHAR(20) COLLATE UNOCASE,
    description VARCHAR(50) COLLATE UNOCASE,
    filename VARCHAR(75) COLLATE UNOCASE,
    dateadded DATETIME,
    comments TEXT COLLATE UNOCASE,
    addedbyfkey VARCHAR(22)
);
CREATE INDEX IF NOT EXISTS ix_tamorattachments_receiptno ON tamorattachments (receiptno);

-- TamorAttachmentChunks: the bytes of each attachment, in rows of 512000 bytes (the last one
-- shorter) numbered from 1; an attachment without rows is empty. They go with their attachment.
CREATE TABLE IF NOT EXISTS tamorattachmentchunks (
    attachmentkey VARCHAR(22) NOT NULL REFERENCES tamorattachments (uniquekey) ON DELETE CASCADE,
    chunkno INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (attachmentkey, chunkno)
);

-- Rows a new database needs: the counters, the one configuration row, the fixed status codes,
-- process types per category and service types. Fixed keys, so a second run adds nothing.
INSERT OR IGNORE INTO nextno (uniquekey, type, nextno) VALUES ('SEEDNEXTNOATTORNEY0001', 'ATTORNEY', 1);
INSERT OR IGNORE INTO nextno (uniquekey, type, nextno) VALUES ('SEEDNEXTNORECEIPT00001', 'RECEIPT', 1);
INSERT OR IGNORE INTO templates (uniquekey, autoreceipt, autorefundreceipt, allowdepositreceiptnumberedit, allowrefundreceiptnumberedit, criduediligence, criposted, nonduediligence, officerdatetime, receiptlogos, rtnsvclogos, showexecpastduerpt, showexecsvcinfo, showjudgedatealert, useallunits, subjectorder, nonfee, enffee, crifee, dvifee, cldfee, certificationfee, levyfee, liquidationamount, satisfactionfee, judgedatenumdays, report_copies) VALUES ('SEEDTEMPLATES000000001', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 40, 40, 0, 0, 40, 0, 40, 0, 0, 90, 1);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000001', 'R', 'NOT SERVED', 1, 1);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000002', 'R', 'SERVED', 1, 0);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000003', 'R', 'NON-EXECUTED', 1, 0);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000004', 'R', 'EXPIRED', 1, 0);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000005', 'E', 'NOT SATISFIED', 1, 1);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000006', 'E', 'SATISFIED', 1, 0);
INSERT OR IGNORE INTO statustypes (uniquekey, code, name, active, defaultstatus) VALUES ('SEEDSTATUS000000000007', 'E', 'EXPIRED', 1, 0);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000001', 'CLD', 'CHILD SUPPORT SUMMONS', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000002', 'CLD', 'INCOME DEDUCTION ORDER', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000003', 'CLD', 'ORDER TO SHOW CAUSE', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000004', 'CLD', 'WRIT OF BODILY ATTACHMENT', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000005', 'CRI', 'SUBPOENA FOR TRIAL', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000006', 'CRI', 'SUBPOENA FOR DEPOSITION', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000007', 'CRI', 'CRIMINAL SUMMONS', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000008', 'CRI', 'NOTICE TO APPEAR', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000009', 'DVI', 'TEMPORARY INJUNCTION FOR PROTECTION', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000010', 'DVI', 'FINAL INJUNCTION FOR PROTECTION', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000011', 'DVI', 'NOTICE OF HEARING', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000012', 'DVI', 'ORDER OF DISMISSAL', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000013', 'ENF', 'WRIT OF POSSESSION', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000014', 'ENF', 'WRIT OF REPLEVIN', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000015', 'ENF', 'WRIT OF ASSISTANCE', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000016', 'ENF', 'WRIT OF ATTACHMENT', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000017', 'NON', 'SUMMONS', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000018', 'NON', 'SUBPOENA DUCES TECUM', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000019', 'NON', 'EVICTION SUMMONS', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000020', 'NON', 'NOTICE OF ACTION', 1);
INSERT OR IGNORE INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES ('SEEDPROCTYPE0000000021', 'NON', 'ORDER TO APPEAR', 1);
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000001', 'IN', 'INDIVIDUAL', 'PERSONALLY SERVED', 1, 1, 'by delivering a true copy to the within named [SUBJECT] in person', 'by delivering a true copy to the within named [SUBJECT] in person');
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000002', 'IE', 'INDIVIDUAL', 'PERSONALLY SERVED - EXPEDITED', 1, 1, 'by delivering a true copy to the within named [SUBJECT] in person', 'by delivering a true copy to the within named [SUBJECT] in person');
-- Seeded wording once named the subject with a token the wording merge does not know.
UPDATE svctypes SET rtnsvcwording = replace(rtnsvcwording, '[SUBJECTNAME]', '[SUBJECT]'), combowording = replace(combowording, '[SUBJECTNAME]', '[SUBJECT]') WHERE uniquekey IN ('SEEDSVCTYPE00000000001', 'SEEDSVCTYPE00000000002');
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000003', 'SU', 'SUBSTITUTE', 'SUBSTITUTE SERVICE', 1, 1, 'by delivering a true copy at the usual place of abode to a person residing therein who is 15 years of age or older', 'by delivering a true copy at the usual place of abode to a person residing therein who is 15 years of age or older');
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000004', 'PO', 'POSTED', 'POSTED', 1, 1, 'by attaching a true copy to a conspicuous place on the property', 'by attaching a true copy to a conspicuous place on the property');
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000005', 'CO', 'CORPORATE', 'CORPORATE SERVICE', 1, 1, 'by delivering a true copy to an officer or registered agent of the business', 'by delivering a true copy to an officer or registered agent of the business');
INSERT OR IGNORE INTO svctypes (uniquekey, code, category, type, printcategory, printtype, rtnsvcwording, combowording) VALUES ('SEEDSVCTYPE00000000006', 'NS', 'NON-SERVICE', 'NOT FOUND', 1, 1, 'after diligent search and inquiry the within named could not be found in this county', 'after diligent search and inquiry the within named could not be found in this county');

-- Search-bar indexes: the columns the document and execution search bars search by typed prefix
-- or date range. Each index takes its column's collation, the one the searches compare under.
CREATE INDEX IF NOT EXISTS ix_subjects_street ON subjects (street);
CREATE INDEX IF NOT EXISTS ix_subjects_city ON subjects (city);
CREATE INDEX IF NOT EXISTS ix_receipts_checkno ON receipts (checkno);
CREATE INDEX IF NOT EXISTS ix_receipts_plaintiff ON receipts (plaintiff);
CREATE INDEX IF NOT EXISTS ix_receipts_defendant ON receipts (defendant);
CREATE INDEX IF NOT EXISTS ix_receipts_issuedate ON receipts (issuedate);
CREATE INDEX IF NOT EXISTS ix_dockets_feecheckno ON dockets (feecheckno);
CREATE INDEX IF NOT EXISTS ix_dockets_plaintiff ON dockets (plaintiff);
CREATE INDEX IF NOT EXISTS ix_dockets_defendant ON dockets (defendant);
CREATE INDEX IF NOT EXISTS ix_dockets_thirdparty ON dockets (thirdparty);
CREATE INDEX IF NOT EXISTS ix_dockets_courtname ON dockets (courtname);
