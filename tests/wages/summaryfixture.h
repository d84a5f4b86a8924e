// riridivu - piece-rate and hourly wage program
#pragma once

#include "../testutil.h"

#include <common/convert.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QStringList>

// Piece work for the quantity summaries. March 2024: 王五 (003) in 包装车间 with one step at two
// prices; 张三 (001) in 裁剪车间 and in 缝制车间, so a by-employee list has him last in one
// department and first in the next; 李四 (002) on styles A1 and A10. One April record of 张三,
// and May's style B7 with steps 01 (10 at 0.5) and 02 (4 at 0.8). 裁剪 sorts before 缝制 by
// pinyin but after it by code point.
inline void insertSummaryFixture()
{
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,pyzjh,bmmc) values ('001','张三','zs','缝制车间'),"
        "('002','李四','ls','缝制车间'),('003','王五','ww','包装车间'),('004','赵六','zl','缝制车间'),"
        "('005','张三丰','zsf','裁剪车间')"));
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj) values ('A1','01','锁边',0.5),('A10','01','锁边',0.6),"
        "('B7','01','锁边',0.5)"));
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq) values "
        "('003','王五','包装车间','A1','02','钉扣',0.8,3,99,2024,3,'2024-03-09'),"
        "('003','王五','包装车间','A1','02','钉扣',0.9,1,99,2024,3,'2024-03-10 15:00:00'),"
        "('001','张三','裁剪车间','A1','03','熨烫',1,2,99,2024,3,'2024-03-04'),"
        "('001','张三','缝制车间','A1','01','锁边',0.5,10,99,2024,3,'2024-03-05'),"
        "('001','张三','缝制车间','A1','02','钉扣',0.8,4,99,2024,3,'2024-03-06'),"
        "('002','李四','缝制车间','A1','01','锁边',0.5,6,99,2024,3,'2024-03-07'),"
        "('002','李四','缝制车间','A10','01','锁边',0.6,5,99,2024,3,'2024-03-31'),"
        "('001','张三','缝制车间','A1','01','锁边',0.5,2,99,2024,4,'2024-04-02'),"
        "('004','赵六','缝制车间','B7','01','锁边',0.5,10,99,2024,5,'2024-05-03'),"
        "('004','赵六','缝制车间','B7','02','钉扣',0.8,4,99,2024,5,'2024-05-04')"));
}

/// Every row of an open query as its fields joined by '|' (numbers in the general format).
inline QStringList summaryRows(SharedQuery &q, const QStringList &fields)
{
    QStringList out;
    if (!q.isOpen())
        return out;
    q.fetchAll();
    for (int r = 0; r < q.fetchedCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = q.valueAt(r, f);
            cells << (v.typeId() == QMetaType::Double ? FloatToStr(v.toDouble()) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
