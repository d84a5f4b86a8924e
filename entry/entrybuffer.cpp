// riridivu - piece-rate and hourly wage program
#include "entrybuffer.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/employees.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>
#include <data/workstate.h>

#include <QStringList>

#include <functional>

namespace {

// The buffer whose rules qsg runs now; one at a time, as one entry window is open at a time.
EntryBuffer *g_installed = nullptr;

constexpr int SheetRows = 100;
constexpr int InsertedRows = 50;

const QString QsgName = QStringLiteral("qsg");

SharedQuery &shared(const QString &name)
{
    return dbhouse().query(name);
}

} // namespace

int EntryBuffer::execOn(const QString &queryName, const QStringList &lines,
                        const std::function<void(SharedQuery &)> &bind)
{
    SharedQuery &q = shared(queryName);
    q.close();
    q.clearSql();
    for (const QString &line : lines)
        q.addSql(line);
    if (bind)
        bind(q);
    return q.exec();
}

namespace {

// Every question here discards or deletes entered work: Enter answers 否.
bool ask(const QString &text)
{
    return MessageBox(text, QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question,
                      MsgDefault::Decline)
        == IdYes;
}

} // namespace

EntryBuffer::EntryBuffer(int mode, EntryHeaderSource *source, TDbGrid *grid,
                         StatusPanels *totals)
    : m_mode(mode)
    , m_source(source)
    , m_grid(grid)
    , m_totals(totals)
{}

EntryBuffer::~EntryBuffer()
{
    uninstall();
}

SharedQuery &EntryBuffer::query()
{
    return shared(QsgName);
}

void EntryBuffer::install()
{
    EntryMode = m_mode;
    SharedQuery &q = query();
    q.beforePost = [this](SharedQuery &row) { beforePostRow(row); };
    q.afterPost = [this](SharedQuery &row) { afterPostRow(row); };
    g_installed = this;
}

void EntryBuffer::uninstall()
{
    if (g_installed != this)
        return;
    g_installed = nullptr;
    // The data module may already be gone when a window outlives it (tests, program exit).
    if (Tdbhouse *house = Tdbhouse::instance()) {
        SharedQuery &q = house->query(QsgName);
        q.beforePost = nullptr;
        q.afterPost = nullptr;
    }
}

bool EntryBuffer::isInstalled() const
{
    return g_installed == this;
}

// --- Posting rules ------------------------------------------------------------------------------

void EntryBuffer::beforePostRow(SharedQuery &q)
{
    if (m_mode != 1 && m_mode != 2)
        return;
    const EntryHeader h = typedHeader();
    if (m_mode == 1 && h.ygbh.isEmpty()) {
        ShowMessage(QStringLiteral("员工编号不能为空！"));
        Abort();
    }
    if (m_mode == 2 && h.style.isEmpty()) {
        ShowMessage(QStringLiteral("型号/名称不能为空！"));
        Abort();
    }
    // Every conversion runs before the row changes, so a refused row keeps what was typed.
    const EntryStamp stamp = convertHeader(h);
    stampRow(q, h, stamp);
    q.setFieldDouble(QStringLiteral("je"),
                     q.asFloat(QStringLiteral("gxdj")) * q.asFloat(QStringLiteral("sl")));
}

void EntryBuffer::afterPostRow(SharedQuery &)
{
    if (keepsTotals())
        showTotals();
}

EntryStamp EntryBuffer::convertHeader(const EntryHeader &header)
{
    EntryStamp s;
    s.rq = StrToDateTime(header.date);
    s.nf = StrToInt(header.year);
    s.yf = StrToInt(header.month);
    return s;
}

void EntryBuffer::stampRow(SharedQuery &q, const EntryHeader &header, const EntryStamp &stamp)
{
    q.edit();
    if (m_mode == 2)
        q.setFieldText(QStringLiteral("hh"), header.style);
    q.setFieldDateTime(QStringLiteral("rq"), stamp.rq);
    q.setFieldInt(QStringLiteral("nf"), stamp.nf);
    q.setFieldInt(QStringLiteral("yf"), stamp.yf);
    q.setFieldText(QStringLiteral("djh"), header.djh);
    if (m_mode == 1) {
        q.setFieldText(QStringLiteral("ygbh"), header.ygbh);
        q.setFieldText(QStringLiteral("ygxm"), header.ygxm);
        q.setFieldText(QStringLiteral("bmmc"), header.bmmc);
    } else if (m_mode == 2) {
        q.setFieldText(QStringLiteral("czy"), CurrentOperator);
    }
}

void EntryBuffer::postPending()
{
    SharedQuery &q = query();
    if (q.state() == SharedQuery::State::Edit || q.state() == SharedQuery::State::Insert)
        q.post();
}

// --- Shared steps -------------------------------------------------------------------------------

void EntryBuffer::InsertBlankRows(int count, bool remarkEmpty)
{
    if (count <= 0)
        return;
    const QString remarkColumn = remarkEmpty ? QStringLiteral(",bzsm") : QString();
    const QString remarkValue = remarkEmpty ? QStringLiteral(",:bzsm") : QString();
    // One statement for all rows: a counter of count steps feeds the same values each time.
    execOn(QStringLiteral("qin"),
           {QStringLiteral("insert into jjgz_sgk(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,"
                           "rq,bmmc,czy,dw,djh%1)")
                .arg(remarkColumn),
            QStringLiteral(" with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i< :n )"),
            QStringLiteral(" select :ygbh,:ygxm,:pyzjh,:hh,:gxbh,:gxmc,:gxdj,:sl,:je,:nf,:yf,:rq,"
                           ":bmmc,:czy,:dw,:djh%1 from n ")
                .arg(remarkValue)},
           [&](SharedQuery &q) {
               q.setInt(QStringLiteral("n"), count);
               for (const char *field : {"ygbh", "ygxm", "pyzjh", "hh", "gxbh", "gxmc", "bmmc",
                                         "djh", "dw"})
                   q.setText(QString::fromLatin1(field), QString());
               for (const char *field : {"gxdj", "sl", "je", "nf", "yf", "rq"})
                   q.setNull(QString::fromLatin1(field));
               q.setText(QStringLiteral("czy"), CurrentOperator);
               if (remarkEmpty)
                   q.setText(QStringLiteral("bzsm"), QString());
           });
}

void EntryBuffer::reopen()
{
    reopenWith(QStringLiteral(" order by iid "));
}

void EntryBuffer::reopenWith(const QString &orderLine)
{
    SharedQuery &q = query();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from jjgz_sgk "));
    q.addSql(orderLine);
    q.open();
    q.first();
    if (m_grid)
        m_grid->refresh();
}

EntryTotals EntryBuffer::totals()
{
    SharedQuery &q = shared(QStringLiteral("qsum"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral(
        "select sum(sl) as expr1001, sum(sl*gxdj) as expr1002 from jjgz_sgk "));
    q.open();
    EntryTotals t;
    t.quantity = q.asFloat(QStringLiteral("expr1001"));
    t.amount = q.asFloat(QStringLiteral("expr1002"));
    q.close();
    return t;
}

void EntryBuffer::showTotals()
{
    const EntryTotals t = totals();
    // The amount reads to the cent; the quantity as typed, without the noise of the sum.
    setTotalsPanels(QuantityText(t.quantity), CentText(t.amount));
}

void EntryBuffer::setTotalsPanels(const QString &quantity, const QString &amount)
{
    if (!m_totals)
        return;
    m_totals->setPanelText(1, quantity);
    m_totals->setPanelText(3, amount);
}

EntryHeader EntryBuffer::typedHeader() const
{
    EntryHeader h = m_source->header();
    h.ygbh = KeyText(h.ygbh);
    h.style = KeyText(h.style);
    return h;
}

void EntryBuffer::requireHeaderField(const QString &value, const QString &message,
                                     EntryField field, bool focus)
{
    if (!KeyText(value).isEmpty())
        return;
    ShowMessage(message);
    if (focus)
        m_source->focusField(field);
    Abort();
}

// --- Operations ---------------------------------------------------------------------------------

int EntryBuffer::sheetRows() const
{
    return SheetRows;
}

QString EntryBuffer::unsavedQuestion() const
{
    return QStringLiteral(
        "输入的数据还没有保存，您确定要关闭本窗体吗(建议先保存数据，再关闭窗体)？");
}

void EntryBuffer::freshSheet()
{
    {
        Transaction t(dbhouse(), Tdbhouse::Writes::PrivateOnly);
        execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk   ")});
        InsertBlankRows(sheetRows(), false);
        t.commit();
    }
    reopen();
}

void EntryBuffer::voidSheet()
{
    SharedQuery &q = query();
    if (needsRowsForRowActions() && (!q.isOpen() || q.isEmpty()))
        return;
    if (!ask(QStringLiteral("您确定要作废此次录入的数据吗")))
        return;
    q.cancel();
    {
        Transaction t(dbhouse(), Tdbhouse::Writes::PrivateOnly);
        execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk   ")});
        InsertBlankRows(sheetRows(), false);
        t.commit();
    }
    showTotals();
    reopenWith(voidOrderLine());
}

void EntryBuffer::insertFiftyRows()
{
    // The reopening would drop what the current row holds unposted.
    postPending();
    InsertBlankRows(InsertedRows, false);
    showTotals();
    reopen();
}

void EntryBuffer::deleteCurrentRow()
{
    SharedQuery &q = query();
    if (needsRowsForRowActions() && (!q.isOpen() || q.isEmpty()))
        return;
    // A sheet without rows (nothing listed yet, or voided) asks about an empty step number
    // and deletes nothing.
    const bool onRow = q.isOpen() && !q.isEmpty() && q.row() >= 0;
    const QString gxbh = onRow ? q.asString(QStringLiteral("gxbh")) : QString();
    if (!ask(QStringLiteral("您确定要删除工序编号为：") + gxbh + QStringLiteral("的记录吗？")))
        return;
    const qint64 iid = onRow ? q.asInteger(QStringLiteral("iid")) : 0;
    q.cancel();
    if (onRow) {
        execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk  where iid= :iid ")},
               [iid](SharedQuery &d) { d.setInt(QStringLiteral("iid"), iid); });
    }
    showTotals();
    reopenWith(QStringLiteral("order by iid "));
}

void EntryBuffer::checkSaveHeader(EntryHeader &h)
{
    requireHeaderField(h.date, QStringLiteral("日期不能为空！"), EntryField::Date, false);
    if (styleKeyed()) {
        requireHeaderField(h.style, QStringLiteral("货号不能为空！"), EntryField::Style, false);
    } else {
        requireHeaderField(h.ygbh, QStringLiteral("员工号不能为空！"), EntryField::Ygbh, true);
        requireHeaderField(h.ygxm, QStringLiteral("姓名不能为空！"), EntryField::Ygxm, true);
    }
    requireHeaderField(h.year, QStringLiteral("年份不能为空！"), EntryField::Year, false);
    requireHeaderField(h.month, QStringLiteral("月份不能为空！"), EntryField::Month, false);
    if (m_mode == 2)
        requireStyleSteps(h.style);
    if (!styleKeyed()) {
        // The sheet's records go under the employee the list holds for the number, with his
        // name and department as the list holds them, whatever the header shows.
        const std::optional<ListedEmployee> e = FindListedEmployee(h.ygbh);
        if (!e) {
            ShowMessage(UnknownEmployeeMessage(h.ygbh));
            m_source->focusField(EntryField::Ygbh);
            Abort();
        }
        h.ygbh = e->ygbh;
        h.ygxm = e->ygxm;
        h.bmmc = e->bmmc;
    }
}

void EntryBuffer::requireStyleSteps(const QString &style)
{
    // The posting rules stamp the header style into the rows: a style without steps would
    // give records of steps the style does not have.
    SharedQuery &steps = shared(QStringLiteral("qcx"));
    steps.close();
    steps.clearSql();
    steps.addSql(QStringLiteral("select count(*) as expr1001 from sgkgx where hh= :hh "));
    steps.setText(QStringLiteral("hh"), style);
    steps.open();
    const bool known = steps.asInteger(QStringLiteral("expr1001")) > 0;
    steps.close();
    if (known)
        return;
    ShowMessage(QStringLiteral("在随工卡工序表中没有找到货号“%1”，不能保存！").arg(style));
    m_source->focusField(EntryField::Style);
    Abort();
}

bool EntryBuffer::save()
{
    EntryHeader h = typedHeader();
    // The header is checked before the current row takes its values: a refused header
    // changes no row.
    checkSaveHeader(h);
    SharedQuery &q = query();
    if (!q.isOpen() || q.isEmpty())
        return false;
    // The current row takes the header values; a row that cannot be posted stops the save
    // with its message, and what was typed into it stays.
    if (q.row() >= 0) {
        q.edit();
        q.post();
    }
    const EntryStamp stamp = convertHeader(h);
    int written = 0;
    {
        // All or nothing: a failure or a refused row leaves jjgzbak without a partial copy
        // and the sheet as it was, to be saved again. So does a sheet with no row to store.
        Transaction t;
        trimRowKeys();
        checkRows(h);
        execOn(QStringLiteral("qc"),
               {QStringLiteral("delete from jjgz_sgk where ygbh is null and ygxm is null ")});
        execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk where ygbh= :ygbh ")},
               [](SharedQuery &d) { d.setText(QStringLiteral("ygbh"), QString()); });
        execOn(QStringLiteral("qc"),
               {QStringLiteral("delete from jjgz_sgk where gxbh  is null ")});
        execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk where gxbh= :gxbh ")},
               [](SharedQuery &d) { d.setText(QStringLiteral("gxbh"), QString()); });
        resolveEmployees();
        written = copyToRecords(h, stamp);
        if (written > 0) {
            execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk ")});
            shared(QStringLiteral("qc")).close();
            InsertBlankRows(sheetRows(), true);
            t.commit();
        }
    }
    shared(QStringLiteral("qc")).close();
    if (written == 0) {
        // Nothing stored is no success: the sheet stays as typed.
        if (m_grid)
            m_grid->refresh();
        ShowMessage(nothingToSaveMessage());
        return false;
    }
    reopen();
    setTotalsPanels(QString(), QString());
    m_source->sheetSaved();
    ShowMessage(QStringLiteral("数据保存成功！"));
    return true;
}

QString EntryBuffer::nothingToSaveMessage() const
{
    return QStringLiteral("没有要保存的数据：没有一行同时填有员工和工序！");
}

int EntryBuffer::copyToRecords(const EntryHeader &h, const EntryStamp &stamp)
{
    const bool headerEmployee = !styleKeyed();
    if (!headerEmployee)
        fillRowInitials();
    // Texts are copied as text (NULL gives the empty text), numbers as numbers (NULL gives 0);
    // the amount is price times quantity.
    return execOn(QStringLiteral("qin"),
           // The sort keys of name and style go in with the row (else the data layer's
           // trigger would write every row a second time).
           {QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,"
                           "rq,bmmc,czy,dw,djh,bzsm,ygxmpx,hhpx)"),
            headerEmployee
                ? QStringLiteral(" select :ygbh,:ygxm,:pyzjh,")
                : QStringLiteral(" select ifnull(ygbh,''),ifnull(ygxm,''),ifnull(pyzjh,''),"),
            QStringLiteral(" ifnull(hh,''),ifnull(gxbh,''),ifnull(gxmc,''),ifnull(gxdj,0),"
                           "ifnull(sl,0),ifnull(gxdj,0)*ifnull(sl,0),:nf,:yf,:rq,"),
            headerEmployee ? QStringLiteral(" :bmmc,") : QStringLiteral(" ifnull(bmmc,''),"),
            QStringLiteral(" :czy,ifnull(dw,''),:djh,ifnull(bzsm,''),"),
            headerEmployee ? QStringLiteral(" pinyinkey(:ygxm),")
                           : QStringLiteral(" pinyinkey(ifnull(ygxm,'')),"),
            QStringLiteral(" pinyinkey(ifnull(hh,'')) from jjgz_sgk order by iid ")},
           [&](SharedQuery &q) {
               if (headerEmployee) {
                   q.setText(QStringLiteral("ygbh"), h.ygbh);
                   q.setText(QStringLiteral("ygxm"), h.ygxm);
                   q.setText(QStringLiteral("pyzjh"), PinyinInitials(h.ygxm));
                   q.setText(QStringLiteral("bmmc"), h.bmmc);
               }
               q.setInt(QStringLiteral("nf"), stamp.nf);
               q.setInt(QStringLiteral("yf"), stamp.yf);
               q.setDateTime(QStringLiteral("rq"), stamp.rq);
               q.setText(QStringLiteral("czy"), CurrentOperator);
               q.setText(QStringLiteral("djh"), h.djh);
           });
}

void EntryBuffer::trimRowKeys()
{
    // The keys typed into the rows are stored as KeyText makes them: blanks around a number
    // are no part of it, and a number of blanks is no employee (or no step), which the row
    // checks and the clean-up then treat as such. One update per distinct typed value.
    QList<QPair<QString, QString>> changes; // column, value as typed
    for (const char *column : {"ygbh", "gxbh", "hh"}) {
        SharedQuery &values = shared(QStringLiteral("qc"));
        values.close();
        values.clearSql();
        values.addSql(QStringLiteral("select distinct %1 as v from jjgz_sgk where %1 is not null ")
                          .arg(QLatin1String(column)));
        values.open();
        for (values.first(); !values.eof(); values.next()) {
            const QString typed = values.asString(QStringLiteral("v"));
            if (KeyText(typed) != typed)
                changes.append({QString::fromLatin1(column), typed});
        }
        values.close();
    }
    for (const auto &[column, typed] : std::as_const(changes)) {
        execOn(QStringLiteral("qc"),
               {QStringLiteral("update jjgz_sgk set %1= :key where %1= :typed collate binary ")
                    .arg(column)},
               [&](SharedQuery &u) {
                   u.setText(QStringLiteral("key"), KeyText(typed));
                   u.setText(QStringLiteral("typed"), typed);
               });
    }
    shared(QStringLiteral("qc")).close();
}

void EntryBuffer::fillRowInitials()
{
    // Each row's employee name gets its initials, one statement per distinct name.
    SharedQuery &names = shared(QStringLiteral("qc"));
    names.close();
    names.clearSql();
    names.addSql(QStringLiteral("select distinct ifnull(ygxm,'') as ygxm from jjgz_sgk "));
    names.open();
    QStringList list;
    for (names.first(); !names.eof(); names.next())
        list.append(names.asString(QStringLiteral("ygxm")));
    names.close();
    for (const QString &name : std::as_const(list)) {
        execOn(QStringLiteral("qc"),
               {QStringLiteral("update jjgz_sgk set pyzjh= :pyzjh "
                               "where ifnull(ygxm,'')= :ygxm collate binary ")},
               [&name](SharedQuery &u) {
                   u.setText(QStringLiteral("pyzjh"), PinyinInitials(name));
                   u.setText(QStringLiteral("ygxm"), name);
               });
    }
}

void EntryBuffer::checkRows(const EntryHeader &h)
{
    if (styleKeyed()) {
        // A step with a quantity but no employee is typed work the clean-up would drop: the
        // operator is told which rows they are, and the sheet stays as it is.
        const QList<RowKeys> rows = probeRows(
            QStringLiteral("ifnull(gxbh,'')<> :empty and ifnull(sl,0)<>0 "
                           "and (ygbh= :empty or (ygbh is null and ygxm is null))"),
            h);
        if (!rows.isEmpty()) {
            ShowMessage(QStringLiteral("第%1行有工序和数量，但没有员工，请先输入员工再保存！")
                            .arg(rowNumbers(rows)));
            m_source->focusRow(rows.first().row - 1, QStringLiteral("ygbh"));
            Abort();
        }
    }
    checkRowKeys(h);
}

QString EntryBuffer::keptRows() const
{
    // What the clean-up of a save leaves: a step, and an employee number or at least a name.
    return QStringLiteral("ifnull(gxbh,'')<> :empty and (ygbh<> :empty or "
                          "(ygbh is null and ygxm is not null))");
}

QString EntryBuffer::rowStyle() const
{
    return QStringLiteral("ifnull(s.hh,'')");
}

QList<EntryBuffer::RowKeys> EntryBuffer::probeRows(const QString &condition,
                                                   const EntryHeader &h) const
{
    // The rows are numbered as the grid shows them, in entry order.
    SharedQuery &probe = shared(QStringLiteral("qsum"));
    probe.close();
    probe.clearSql();
    probe.addSql(QStringLiteral("select n, ifnull(ygbh,'') as ygbh, %1 as hh, "
                                "ifnull(gxbh,'') as gxbh from (select row_number() over "
                                "(order by iid) as n, * from jjgz_sgk) s where %2 order by n ")
                     .arg(rowStyle(), condition));
    probe.setText(QStringLiteral("empty"), QString());
    if (probe.sql().contains(QLatin1String(":hh")))
        probe.setText(QStringLiteral("hh"), h.style);
    probe.open();
    QList<RowKeys> rows;
    for (probe.first(); !probe.eof(); probe.next()) {
        rows.append({int(probe.asInteger(QStringLiteral("n"))),
                     probe.asString(QStringLiteral("ygbh")), probe.asString(QStringLiteral("hh")),
                     probe.asString(QStringLiteral("gxbh"))});
    }
    probe.close();
    return rows;
}

QString EntryBuffer::rowNumbers(const QList<RowKeys> &rows)
{
    QStringList numbers;
    for (const RowKeys &r : rows)
        numbers.append(QString::number(r.row));
    return numbers.join(QStringLiteral("、"));
}

void EntryBuffer::checkRowKeys(const EntryHeader &h)
{
    if (styleKeyed()) {
        // Each row's number must name an employee of the list, whose name and department the
        // save then stores: a number typed over a looked-up row, one that names nobody.
        const QList<RowKeys> rows = probeRows(
            keptRows() + QStringLiteral(" and not exists (select 1 from ryk r "
                                        "where r.ygbh=s.ygbh)"),
            h);
        if (!rows.isEmpty()) {
            QStringList numbers;
            for (const RowKeys &r : rows) {
                if (!numbers.contains(QuotedText(r.ygbh)))
                    numbers.append(QuotedText(r.ygbh));
            }
            ShowMessage(QStringLiteral("第%1行的员工编号%2在员工资料中不存在，请改正后再保存！")
                            .arg(rowNumbers(rows), numbers.join(QStringLiteral("、"))));
            m_source->focusRow(rows.first().row - 1, QStringLiteral("ygbh"));
            Abort();
        }
    }
    // Each row's step must be a step of the style it is stored under.
    const QList<RowKeys> rows = probeRows(
        keptRows() + QStringLiteral(" and not exists (select 1 from sgkgx g where g.hh=%1 "
                                    "and g.gxbh=s.gxbh)")
                         .arg(rowStyle()),
        h);
    if (rows.isEmpty())
        return;
    const RowKeys &first = rows.first();
    ShowMessage(QStringLiteral("第%1行的工序不是所填型号的工序(型号%2没有工序编号%3)，"
                               "请改正后再保存！")
                    .arg(rowNumbers(rows), QuotedText(first.hh), QuotedText(first.gxbh)));
    m_source->focusRow(first.row - 1, QStringLiteral("gxbh"));
    Abort();
}

void EntryBuffer::resolveEmployees()
{
    if (!styleKeyed())
        return;
    // One statement for the whole sheet: every row takes the number, name and department the
    // employee list holds for its number (the row checks have refused a number it does not).
    execOn(QStringLiteral("qc"),
           {QStringLiteral("update jjgz_sgk set (ygbh,ygxm,bmmc)=(select ifnull(r.ygbh,''),"
                           "ifnull(r.ygxm,''),ifnull(r.bmmc,'') from ryk r "
                           "where r.ygbh=jjgz_sgk.ygbh order by r.iid limit 1) "
                           "where exists (select 1 from ryk r where r.ygbh=jjgz_sgk.ygbh) ")});
}

bool EntryBuffer::hasUnsavedWork(bool editorOpen) const
{
    if (editorOpen)
        return true;
    SharedQuery &q = query();
    if (q.state() == SharedQuery::State::Edit || q.state() == SharedQuery::State::Insert)
        return true;
    if (m_totals) {
        const QString amount = m_totals->panelText(3);
        bool ok = false;
        const double value = amount.toDouble(&ok);
        if (!amount.isEmpty() && (!ok || value != 0))
            return true;
    }
    // Steps priced 0 make an amount of 0; the rows holding a process number still count.
    SharedQuery &probe = shared(QStringLiteral("qsum"));
    probe.close();
    probe.clearSql();
    probe.addSql(QStringLiteral("select count(*) as expr1001 from jjgz_sgk "
                                "where gxbh is not null and gxbh<> :gxbh "));
    probe.setText(QStringLiteral("gxbh"), QString());
    probe.open();
    const bool steps = probe.asInteger(QStringLiteral("expr1001")) > 0;
    probe.close();
    return steps;
}

bool EntryBuffer::closeQuery(bool editorOpen)
{
    if (m_totals && m_totals->panelText(3).isEmpty())
        m_totals->setPanelText(3, QStringLiteral("0"));
    if (hasUnsavedWork(editorOpen) && !ask(unsavedQuestion()))
        Abort();
    discard();
    return true;
}

void EntryBuffer::discard()
{
    SharedQuery &q = query();
    q.cancel();
    execOn(QStringLiteral("qc"), {QStringLiteral("delete from jjgz_sgk ")});
    shared(QStringLiteral("qc")).close();
    q.close();
    shared(QStringLiteral("qsum")).close();
    if (m_grid)
        m_grid->refresh();
}
