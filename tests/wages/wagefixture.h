// riridivu - piece-rate and hourly wage program
#pragma once

#include "../testutil.h"

// The month of the wage fixture: five employees in the list (005 is not), March's piece work,
// timed work, attendance, deductions and overtime, one April record and two bonus bands.
// insertFixtureBase() leaves out the timed work, deductions and overtime, which
// insertFixtureEntries() adds; a test may type those into their windows instead.
inline void insertFixtureBase()
{
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc) values ('001','张三','车缝'),('002','李四','车缝'),"
        "('003','王五','包装'),('004','赵六','包装'),('006','孙七','车缝')"));
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq) values "
        "('001','张三',0.4,1000,2024,3,'2024-03-04'),('001','张三',0.35,2000,2024,3,'2024-03-05'),"
        "('001','张三',0.4,500,2024,4,'2024-04-02'),('002','李四',0.5,1200,2024,3,'2024-03-06'),"
        "('005','钱八',0.1234,10,2024,3,'2024-03-07')"));
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,je,rq) values "
        "('002','李四',2024,3,100,'2024-03-31'),('003','王五',2024,3,100,'2024-03-31'),"
        "('004','赵六',2024,3,100,'2024-03-31'),('006','孙七',2024,3,100,'2024-03-31')"));
    TestProgram::exec(QStringLiteral(
        "insert into x_ccje(je,fw1,fw2) values (100,1000,1999.99),(50,0,999.99)"));
}

inline void insertFixtureEntries()
{
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,jsje,drq) values "
        "(2024,3,'002','李四',160.5,'2024-03-31'),(2024,3,'003','王五',1200,'2024-03-15'),"
        "(2024,3,'003','王五',800,'2024-03-31')"));
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,kkje,nf,yf,rq) values ('002','李四',30,2024,3,'2024-03-10'),"
        "('004','赵六',20,2024,3,'2024-03-11'),('006','孙七',15,2024,3,'2024-03-12')"));
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,nf,yf,rq) values ('002','李四',45,2024,3,'2024-03-09'),"
        "('004','赵六',50,2024,3,'2024-03-16'),('004','赵六',30,2024,3,'2024-03-23')"));
}

inline void insertFixture()
{
    insertFixtureBase();
    insertFixtureEntries();
}
