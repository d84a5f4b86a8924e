// riridivu - piece-rate and hourly wage program
#include "entrybuffer3.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <functional>

namespace {

SharedQuery &shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

qint64 bufferRows()
{
    SharedQuery &q = shared("qcxbd");
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select count(*) as expr1001 from  jjgz_sgk "));
    q.open();
    const qint64 rows = q.asInteger(QStringLiteral("expr1001"));
    q.close();
    return rows;
}

} // namespace

EntryBuffer3::EntryBuffer3(EntryHeaderSource *source, TDbGrid *grid, StatusPanels *totals)
    : EntryBuffer(3, source, grid, totals)
{}

bool EntryBuffer3::confirmRelist()
{
    postPending();
    if (bufferRows() == 0)
        return true;
    return MessageBox(QStringLiteral("刚才数据还没有保存(建议先点保存按钮)，你确定要新增吗？"),
                      QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question,
                      MsgDefault::Decline)
        == IdYes;
}

int EntryBuffer3::listSteps(const EntryHeader &h, const QString &quantity)
{
    const double sl = StrToFloat(quantity);
    const EntryStamp stamp = convertHeader(h);
    query().cancel();
    {
        Transaction t(dbhouse(), Tdbhouse::Writes::PrivateOnly);
        execOn(QStringLiteral("qupbd"), {QStringLiteral("delete from  jjgz_sgk ")});
        execOn(QStringLiteral("qinsbd"),
             {QStringLiteral("insert into jjgz_sgk(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,"
                            "rq,bmmc,czy,dw,djh) select :ygbh,:ygxm,:pyzjh,hh,gxbh,gxmc,gxdj,:sl,"
                            ":je,:nf,:yf,:rq,:bmmc,:czy,dw,:djh from sgkgx where hh= :hh "
                            "order by gxbh,gxmc ")},
             [&](SharedQuery &q) {
                 for (const char *field : {"ygbh", "ygxm", "pyzjh", "bmmc"})
                     q.setText(QString::fromLatin1(field), QString());
                 q.setDouble(QStringLiteral("sl"), sl);
                 q.setNull(QStringLiteral("je"));
                 q.setInt(QStringLiteral("nf"), stamp.nf);
                 q.setInt(QStringLiteral("yf"), stamp.yf);
                 q.setDateTime(QStringLiteral("rq"), stamp.rq);
                 q.setText(QStringLiteral("czy"), CurrentOperator);
                 q.setText(QStringLiteral("djh"), h.djh);
                 q.setText(QStringLiteral("hh"), h.style);
             });
        t.commit();
    }
    m_listedStyle = h.style;
    reopen();
    query().fetchAll();
    return query().fetchedCount();
}

bool EntryBuffer3::hasUnsavedWork(bool editorOpen) const
{
    return editorOpen || bufferRows() > 0;
}

void EntryBuffer3::beforePostRow(SharedQuery &) {}

void EntryBuffer3::afterPostRow(SharedQuery &) {}

void EntryBuffer3::stampRow(SharedQuery &q, const EntryHeader &, const EntryStamp &)
{
    // The rows carry the header values of their listing; the save takes the header anew.
    q.edit();
}

QString EntryBuffer3::unsavedQuestion() const
{
    return QStringLiteral("数据还没有保存，你确定要退出吗？");
}

void EntryBuffer3::checkRows(const EntryHeader &h)
{
    // The rows hold the steps, names and prices of the style they were listed for; stored
    // under another style's name they would be wrong records.
    if (!m_listedStyle.isEmpty() && h.style != m_listedStyle) {
        ShowMessage(QStringLiteral("列出的是型号“%1”的工序，型号/名称已改为“%2”：请改回型号，"
                                   "或重新列出工序后再保存！")
                        .arg(m_listedStyle, h.style));
        Abort();
    }
    checkRowKeys(h);
}

QString EntryBuffer3::keptRows() const
{
    // Only the rows with a quantity are copied.
    return EntryBuffer::keptRows() + QStringLiteral(" and ifnull(sl,0)<>0");
}

QString EntryBuffer3::nothingToSaveMessage() const
{
    return QStringLiteral("没有要保存的数据：没有一行同时填有员工和数量！");
}

int EntryBuffer3::copyToRecords(const EntryHeader &h, const EntryStamp &stamp)
{
    fillRowInitials();
    // Rows left by the clean-up have an employee and a step; those with a quantity are the
    // sheet's work, whatever the step's price. The sort keys of name and style go in with the
    // rows (else the data layer's trigger would write every row a second time).
    return execOn(QStringLiteral("qin"),
         {QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,"
                        "bmmc,czy,dw,djh,ygxmpx,hhpx) select ifnull(ygbh,''),ifnull(ygxm,''),"
                        "ifnull(pyzjh,''),:hh,ifnull(gxbh,''),ifnull(gxmc,''),ifnull(gxdj,0),"
                        "sl,ifnull(gxdj,0)*sl,:nf,:yf,:rq,ifnull(bmmc,''),:czy,ifnull(dw,''),"
                        ":djh,pinyinkey(ifnull(ygxm,'')),pinyinkey(:hh) from jjgz_sgk "
                        "where ifnull(sl,0)<>0 order by iid ")},
         [&](SharedQuery &q) {
             q.setText(QStringLiteral("hh"), h.style);
             q.setInt(QStringLiteral("nf"), stamp.nf);
             q.setInt(QStringLiteral("yf"), stamp.yf);
             q.setDateTime(QStringLiteral("rq"), stamp.rq);
             q.setText(QStringLiteral("czy"), CurrentOperator);
             q.setText(QStringLiteral("djh"), h.djh);
         });
}
