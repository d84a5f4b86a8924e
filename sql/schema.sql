-- riridivu - piece-rate and hourly wage program
-- The prepared database: every table, the indexes and the rows the program expects.
--
-- Declared types name each column's kind; the data layer reads them back to know a
-- column's kind (SQLite keeps the declared text):
--   VARCHAR(n)       text of at most n characters (affinity TEXT), compared without case
--   SMALLINT         16-bit whole number (affinity INTEGER)
--   INTEGER          32-bit whole number; as INTEGER PRIMARY KEY AUTOINCREMENT, the row id iid
--   REAL             double
--   CURRENCY_REAL    currency (affinity REAL)
--   DATETIME_TEXT    date or date-time as text, 'yyyy-MM-dd' or 'yyyy-MM-dd HH:mm:ss'
--   YESNO_INTEGER    yes/no as 0/1
-- Tables without iid are addressed by rowid. No foreign keys: names, departments, step names
-- and prices are copied into each record, and uniqueness is kept by the program's checks.


-- Piece work ------------------------------------------------------------------------------

-- ygxmpx and hhpx are the sort keys of ygxm and hh (bytes in GB2312 order, which is pinyin
-- order for the common characters): lists of a year sort by name or style through plain
-- byte-order indexes. The program keeps them right on every insert and update of the name or
-- the style.
CREATE TABLE jjgzbak (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    hh VARCHAR(50) COLLATE NOCASE,
    gxbh VARCHAR(40) COLLATE NOCASE,
    gxmc VARCHAR(220) COLLATE NOCASE,
    gxdj REAL,
    sl REAL,
    je REAL,
    nf SMALLINT,
    yf SMALLINT,
    rq DATETIME_TEXT,
    bmmc VARCHAR(80) COLLATE NOCASE,
    czy VARCHAR(50) COLLATE NOCASE,
    dw VARCHAR(50) COLLATE NOCASE,
    djh VARCHAR(50) COLLATE NOCASE,
    bzsm VARCHAR(255) COLLATE NOCASE,
    drrq DATETIME_TEXT,
    ygxmpx BLOB,
    hhpx BLOB
);
-- Wage generation and the summaries filter by period or date and group by employee,
-- style and step; the import undo deletes by import date.
CREATE INDEX jjgzbak_period ON jjgzbak (nf, yf, ygbh);
CREATE INDEX jjgzbak_rq ON jjgzbak (rq);
CREATE INDEX jjgzbak_ygbh ON jjgzbak (ygbh, rq);
CREATE INDEX jjgzbak_step ON jjgzbak (hh, gxbh);
CREATE INDEX jjgzbak_drrq ON jjgzbak (drrq);
CREATE INDEX jjgzbak_pyzjh ON jjgzbak (pyzjh);
-- The saved-record list of a year in each of its orders: by name, by style and step, by date
-- and in entry order (the rowid follows the named columns in every index). The last one also
-- holds what the year's count and total read, so they need not read the records themselves.
CREATE INDEX jjgzbak_nf_name ON jjgzbak (nf, ygxmpx);
CREATE INDEX jjgzbak_nf_style ON jjgzbak (nf, hhpx, gxbh);
CREATE INDEX jjgzbak_nf_rq ON jjgzbak (nf, rq);
CREATE INDEX jjgzbak_nf_entry ON jjgzbak (nf, iid, gxdj, sl, ygxm, pyzjh);

CREATE TABLE jjgz_sgk (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    hh VARCHAR(50) COLLATE NOCASE,
    gxbh VARCHAR(40) COLLATE NOCASE,
    gxmc VARCHAR(220) COLLATE NOCASE,
    gxdj REAL,
    sl REAL,
    je REAL,
    nf SMALLINT,
    yf SMALLINT,
    rq DATETIME_TEXT,
    bmmc VARCHAR(80) COLLATE NOCASE,
    czy VARCHAR(50) COLLATE NOCASE,
    dw VARCHAR(50) COLLATE NOCASE,
    djh VARCHAR(50) COLLATE NOCASE,
    bzsm VARCHAR(255) COLLATE NOCASE
);

-- Master data -----------------------------------------------------------------------------

CREATE TABLE ryk (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    jsdj REAL,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    sfxz YESNO_INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ryk_ygbh ON ryk (ygbh);
CREATE INDEX ryk_ygxm ON ryk (ygxm);
CREATE INDEX ryk_pyzjh ON ryk (pyzjh);
CREATE INDEX ryk_bmmc ON ryk (bmmc);

CREATE TABLE x_hhb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    hh VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX x_hhb_hh ON x_hhb (hh);

CREATE TABLE sgkgx (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    hh VARCHAR(50) COLLATE NOCASE,
    gxbh VARCHAR(40) COLLATE NOCASE,
    gxmc VARCHAR(220) COLLATE NOCASE,
    dw VARCHAR(50) COLLATE NOCASE,
    gxdj REAL,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    sfxz YESNO_INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sgkgx_step ON sgkgx (hh, gxbh);
CREATE INDEX sgkgx_gxmc ON sgkgx (gxmc);

CREATE TABLE x_jzgxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    gxbh VARCHAR(40) COLLATE NOCASE,
    gxmc VARCHAR(220) COLLATE NOCASE,
    dw VARCHAR(50) COLLATE NOCASE,
    gxdj REAL,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    sfxz YESNO_INTEGER NOT NULL DEFAULT 0,
    xsdj REAL
);
CREATE INDEX x_jzgxb_gxbh ON x_jzgxb (gxbh);

CREATE TABLE gxk (
    hh VARCHAR(50) COLLATE NOCASE,
    gxbh VARCHAR(40) COLLATE NOCASE,
    gxmc VARCHAR(220) COLLATE NOCASE,
    gxdj REAL,
    pyzjh VARCHAR(200) COLLATE NOCASE
);

CREATE TABLE ygtcb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    tcl REAL
);
CREATE INDEX ygtcb_ygbh ON ygtcb (ygbh);

CREATE TABLE x_ccje (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    je REAL,
    fw1 REAL,
    fw2 REAL
);

-- Wages and attendance --------------------------------------------------------------------

CREATE TABLE gzkk (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    kkje REAL,
    yy VARCHAR(200) COLLATE NOCASE,
    rq DATETIME_TEXT,
    nf SMALLINT,
    yf SMALLINT,
    bz VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX gzkk_period ON gzkk (nf, yf, ygbh);
CREATE INDEX gzkk_rq ON gzkk (rq);
CREATE INDEX gzkk_ygbh ON gzkk (ygbh);

CREATE TABLE gzjb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    sl REAL,
    dj REAL,
    jbje REAL,
    yy VARCHAR(200) COLLATE NOCASE,
    rq DATETIME_TEXT,
    nf SMALLINT,
    yf SMALLINT,
    bz VARCHAR(50) COLLATE NOCASE,
    sfxz YESNO_INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX gzjb_period ON gzjb (nf, yf, ygbh);
CREATE INDEX gzjb_rq ON gzjb (rq);
CREATE INDEX gzjb_ygbh ON gzjb (ygbh);

CREATE TABLE x_jsgzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    nf SMALLINT,
    yf SMALLINT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    xss REAL,
    jsdj REAL,
    jsje REAL,
    drq DATETIME_TEXT,
    bmmc VARCHAR(80) COLLATE NOCASE,
    bzsm VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX x_jsgzb_period ON x_jsgzb (nf, yf, ygbh);
CREATE INDEX x_jsgzb_drq ON x_jsgzb (drq);
CREATE INDEX x_jsgzb_ygbh ON x_jsgzb (ygbh);

CREATE TABLE x_bzb (
    bzsm VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE x_kqcs (
    qqts REAL,
    je REAL,
    hcts REAL
);

CREATE TABLE x_kqjlb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    nf SMALLINT,
    yf SMALLINT,
    kqts REAL,
    ycqts REAL,
    je REAL,
    czy VARCHAR(50) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    rq DATETIME_TEXT,
    bzsm VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX x_kqjlb_period ON x_kqjlb (nf, yf, ygbh);
CREATE INDEX x_kqjlb_rq ON x_kqjlb (rq);
CREATE INDEX x_kqjlb_ygbh ON x_kqjlb (ygbh);

CREATE TABLE x_xsgzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    nf SMALLINT,
    yf SMALLINT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    dxje REAL,
    hsxsje REAL,
    bhsxsje REAL,
    sfje REAL,
    xsll REAL,
    tcds REAL,
    xstc REAL,
    jjje REAL,
    jbje REAL,
    kkje REAL,
    zgzje REAL,
    drq DATETIME_TEXT
);
CREATE INDEX x_xsgzb_period ON x_xsgzb (nf, yf, ygbh);

CREATE TABLE x_xzgzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    nf SMALLINT,
    yf SMALLINT,
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    dxje REAL,
    jjje REAL,
    jbje REAL,
    kkje REAL,
    zgzje REAL,
    drq DATETIME_TEXT,
    glgz REAL,
    qqje REAL
);
CREATE INDEX x_xzgzb_period ON x_xzgzb (nf, yf, ygbh);

CREATE TABLE hfsck (
    ygbh VARCHAR(50) COLLATE NOCASE,
    ygxm VARCHAR(50) COLLATE NOCASE,
    pyzjh VARCHAR(200) COLLATE NOCASE,
    bmmc VARCHAR(80) COLLATE NOCASE,
    nf SMALLINT,
    yf SMALLINT,
    je REAL,
    jsje REAL,
    jbje REAL,
    qqje REAL,
    tcgz REAL,
    kkje REAL,
    sfje REAL
);
CREATE INDEX hfsck_ygbh ON hfsck (ygbh);

-- Report staging --------------------------------------------------------------------------

CREATE TABLE customer (
    custno VARCHAR(50) COLLATE NOCASE,
    company VARCHAR(50) COLLATE NOCASE,
    addr1 VARCHAR(50) COLLATE NOCASE,
    phone VARCHAR(80) COLLATE NOCASE,
    sgdh VARCHAR(50) COLLATE NOCASE,
    drq DATETIME_TEXT,
    fkqk VARCHAR(50) COLLATE NOCASE,
    jzmc VARCHAR(50) COLLATE NOCASE,
    jzghf VARCHAR(50) COLLATE NOCASE,
    jzmc2 VARCHAR(50) COLLATE NOCASE,
    jzghf2 VARCHAR(50) COLLATE NOCASE,
    hjzmc VARCHAR(50) COLLATE NOCASE,
    hjzghf VARCHAR(50) COLLATE NOCASE,
    hjzmc2 VARCHAR(50) COLLATE NOCASE,
    hjzghf2 VARCHAR(50) COLLATE NOCASE,
    szmc VARCHAR(50) COLLATE NOCASE,
    szghf VARCHAR(50) COLLATE NOCASE,
    hszmc VARCHAR(50) COLLATE NOCASE,
    hszghf VARCHAR(50) COLLATE NOCASE,
    jsr VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE orders (
    orderno VARCHAR(50) COLLATE NOCASE,
    CustNo VARCHAR(50) COLLATE NOCASE,
    sgdh VARCHAR(50) COLLATE NOCASE,
    EmpNo INTEGER
);

CREATE TABLE items (
    orderno VARCHAR(50) COLLATE NOCASE,
    spmc VARCHAR(50) COLLATE NOCASE,
    xhgg VARCHAR(220) COLLATE NOCASE,
    dw VARCHAR(50) COLLATE NOCASE,
    sl VARCHAR(50) COLLATE NOCASE,
    dj VARCHAR(50) COLLATE NOCASE,
    je VARCHAR(50) COLLATE NOCASE,
    bzsm VARCHAR(255) COLLATE NOCASE,
    ixh INTEGER
);

-- Operators and rights --------------------------------------------------------------------

-- pd holds a libsodium crypto_pwhash_str hash, never the password itself, so it is wider than
-- any password an operator types.
CREATE TABLE userk (
    dm VARCHAR(7) COLLATE NOCASE,
    loginuser VARCHAR(10) COLLATE NOCASE,
    pd VARCHAR(128),
    grant1 VARCHAR(50) COLLATE NOCASE,
    userid VARCHAR(3) COLLATE NOCASE,
    yfjejx CURRENCY_REAL
);
CREATE UNIQUE INDEX userk_dm ON userk (dm COLLATE NOCASE);

CREATE TABLE fcd (
    ownerename VARCHAR(20) COLLATE NOCASE,
    ownercname VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE scd (
    ownerename VARCHAR(20) COLLATE NOCASE,
    funcename VARCHAR(50) COLLATE NOCASE,
    funccname VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX scd_owner ON scd (ownerename);

CREATE TABLE yhqxb (
    loginuser VARCHAR(50) COLLATE NOCASE,
    funcename VARCHAR(50) COLLATE NOCASE,
    funccname VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX yhqxb_user ON yhqxb (loginuser, funcename);

-- Shipped rows ----------------------------------------------------------------------------

-- The built-in administrator; its factory-default password is the digit 1.
INSERT INTO userk (dm, loginuser, pd, grant1, userid, yfjejx) VALUES ('admin', '系统管理员',
    '$argon2id$v=19$m=65536,t=2,p=1$29IDbrhHQ4DGMEFfMkEI6g$dyPwpfAkKMrZYDY0r6FM3OXFziUswxTsW183kVFLFos',
    '', '001', 0);

INSERT INTO x_kqcs (qqts, je, hcts) VALUES (26, 100, 0);

INSERT INTO fcd (ownerename, ownercname) VALUES
    ('m_jcsjgl', '基础数据管理'),
    ('m_jjgzlr', '工资录入'),
    ('m_kkgl', '加班/扣款管理'),
    ('m_ggsz', '工资报表'),
    ('m_czygl', '操作员管理'),
    ('m_xtwh', '系统维护');

INSERT INTO scd (ownerename, funcename, funccname) VALUES
    ('m_jcsjgl', 's_zggx', '基础工序设置(可以不设置)'),
    ('m_jcsjgl', 'N2', '型号/名称/货号设置'),
    ('m_jcsjgl', 's_sgkgx', '型号/名称工序设置'),
    ('m_jcsjgl', 's_rysz', '员工管理'),
    ('m_jcsjgl', 'N15', '员工超产奖算法'),
    ('m_jcsjgl', 'N12', '导入计件工资数据'),
    ('m_jjgzlr', 's_zgjjlr', '计件工资录入1(工序录入)'),
    ('m_jjgzlr', 'N21', '计件工资录入2'),
    ('m_jjgzlr', 'N5', '销售人员工资录入'),
    ('m_jjgzlr', 'N6', '行政人员工资录入'),
    ('m_jjgzlr', 'N8', '计时工资录入'),
    ('m_jjgzlr', 'N14', '员工考勤录入'),
    ('m_kkgl', 's_gzkk', '工资扣款录入'),
    ('m_kkgl', 's_jblr', '加班工资录入'),
    ('m_ggsz', 's_gzbb', '生成工资报表'),
    ('m_czygl', 's_czy', '编辑操作员'),
    ('m_czygl', 's_czysqgl', '操作员授权管理'),
    ('m_xtwh', 's_sjbf', '数据备份和恢复'),
    ('m_xtwh', 's_csh', '系统初始化');
