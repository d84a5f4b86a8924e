// riridivu - piece-rate and hourly wage program
// The extended grid over a shared query, driven with the mouse and the keyboard.

#include "../testutil.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/finddialog.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace {

// Five steps whose names sort differently by pinyin than by code point, and whose prices
// sort differently as numbers than as text. gxbh is the row's name in the expectations.
const char *const Steps[] = {
    "('A款','01','裁剪',1.5,'cj')",
    "('A款','02','缝纫',0.25,'fr')",
    "('B款','03','包装',2,'bz')",
    "('a款','04','阿胶',0.1,'aj')",
    "('C款','05','熨烫',10,'yt')",
};

} // namespace

// Each test gets a fresh TestProgram with the five Steps rows in sgkgx. Most tests build a grid
// over the shared query qdcgx through openSteps and makeGrid. The grid and the checks read the
// same SharedQuery object, so a row chosen in the grid is the query's current row.
class TstDbGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsByField();
    void displayFormats_data();
    void displayFormats();
    void titleClickSorts_data();
    void titleClickSorts();
    void sortSurvivesReopenOnly();
    void tickWritesThrough_data();
    void tickWritesThrough();
    void tickOnRowRemovedElsewhere();
    void footerSumsFollowSql();
    void narrowGridKeepsFiguresAndKeysWhole_data();
    void narrowGridKeepsFiguresAndKeysWhole();
    void footerOverAnySql_data();
    void footerOverAnySql();
    void footerSumOfQuantities();
    void findMovesCurrentRow();
    void enterKey_data();
    void enterKey();
    void editedCellPostsOnLeavingRow();
    void rowLeftAfterItsPostIsMeasured();
    void wheelTurnsIntoOneArrowKey_data();
    void wheelTurnsIntoOneArrowKey();
    void currentRowFollowsQuery();
    void largeResultStaysLazy();
    void failedFetchEndsTheListAndIsShown();

private:
    // The grid and the checks use this same query object, so steps().row() shows where the grid
    // has moved the query.
    SharedQuery &steps() { return dbhouse().query(QStringLiteral("qdcgx")); }
    void openSteps(const QString &order = QStringLiteral(" order by iid"));
    /// The picker's grid over qdcgx, shown in a dialog with a default button.
    void makeGrid(GridOptions options);
    QStringList column(const QString &field) const;
    void clickCell(int row, const QString &field);
    void clickTitle(const QString &field, Qt::KeyboardModifiers mods = Qt::NoModifier);

    // Owns the test database. cleanup releases it last, after the dialog that holds the grid.
    std::unique_ptr<TestProgram> m_program;
    // Owns the grid and the default button; m_default and m_grid only point into it.
    std::unique_ptr<QDialog> m_dialog;
    QPushButton *m_default = nullptr;
    TDbGrid *m_grid = nullptr;
};

// The program has to exist before exec, because the inserts go into its database.
void TstDbGrid::init()
{
    m_program = std::make_unique<TestProgram>();
    for (const char *row : Steps)
        TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh) values %1")
                              .arg(QString::fromUtf8(row)));
}

// The dialog, and with it the grid, goes first while the query and the database still exist.
// m_grid is cleared so no test can reach a freed grid.
void TstDbGrid::cleanup()
{
    m_dialog.reset();
    m_grid = nullptr;
    m_program.reset();
}

// Rebuilds the SQL every time so that no order or filter carries over from an earlier test. :gxmc
// bound to "%" matches every name. The default order by iid is insertion order, so rows 0 to 4 are
// steps 01 to 05.
void TstDbGrid::openSteps(const QString &order)
{
    SharedQuery &q = steps();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx where gxmc like :gxmc"));
    q.addSql(order);
    q.setText(QStringLiteral("gxmc"), QStringLiteral("%"));
    q.open();
}

// The dialog has a default button so the Enter tests can show that the grid keeps Return to
// itself. Columns are added in the order sfxz, hh, gxbh, gxmc, gxdj, pyzjh, which is why index(2,
// 0) is a tick box and index(0, 4) is a price.
void TstDbGrid::makeGrid(GridOptions options)
{
    m_dialog = std::make_unique<QDialog>();
    m_dialog->resize(640, 360);
    auto *layout = new QVBoxLayout(m_dialog.get());
    m_grid = new TDbGrid(m_dialog.get());
    m_grid->setObjectName(QStringLiteral("dbgrid3"));
    layout->addWidget(m_grid);
    m_default = new QPushButton(QStringLiteral("选择"), m_dialog.get());
    m_default->setDefault(true);
    layout->addWidget(m_default);

    m_grid->setOptions(options);
    // addColumn returns a reference to the new column's settings, so fields like tick, footer and
    // footerText are set through it.
    m_grid->addColumn(QStringLiteral("sfxz"), QStringLiteral("选择"), 40).tick = true;
    m_grid->addColumn(QStringLiteral("hh"), QStringLiteral("货号/型号"), 90).footerText =
        QStringLiteral("合计：");
    m_grid->column(QStringLiteral("hh"))->footer = FooterKind::Text;
    m_grid->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 70);
    m_grid->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 110);
    m_grid->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 90).footer =
        FooterKind::Sum;
    m_grid->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 80);
    m_grid->setQuery(&steps());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    m_grid->setFocus();
}

// Reads the display text of each row the model has loaded. rowCount is the loaded rows, which for
// five steps is all of them.
QStringList TstDbGrid::column(const QString &field) const
{
    const QueryModel *model = m_grid->queryModel();
    const int col = model->columnOf(field);
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts.append(model->index(r, col).data().toString());
    return texts;
}

// Scrolls first so that visualRect gives an on-screen point for rows below the fold.
void TstDbGrid::clickCell(int row, const QString &field)
{
    const QModelIndex index =
        m_grid->queryModel()->index(row, m_grid->queryModel()->columnOf(field));
    m_grid->scrollTo(index);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_grid->visualRect(index).center());
}

// Clicks 5 pixels in from the section's left edge, halfway down, so the click sorts instead of
// grabbing the resize handle at the right edge.
void TstDbGrid::clickTitle(const QString &field, Qt::KeyboardModifiers mods)
{
    QHeaderView *titles = m_grid->horizontalHeader();
    const int col = m_grid->queryModel()->columnOf(field);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, mods,
                      QPoint(titles->sectionViewportPosition(col) + 5, titles->height() / 2));
}

void TstDbGrid::columnsByField()
{
    openSteps();
    makeGrid(GridOption::RowNumbers);
    // A column with an empty field is the row-number column. Added last, it is the model's last
    // column, which is where the check below takes it from.
    m_grid->addColumn(QString(), QStringLiteral("序号"), 36);
    // Field lookup ignores case: "PYZJH" finds the pyzjh column. An unknown field gives null.
    m_grid->column(QStringLiteral("PYZJH"))->visible = false;
    m_grid->column(QStringLiteral("gxmc"))->width = 150;
    QVERIFY(!m_grid->column(QStringLiteral("nosuch")));
    QTest::qWait(0); // changes through the references show from the next event loop turn

    const QueryModel *model = m_grid->queryModel();
    const QHeaderView *titles = m_grid->horizontalHeader();
    const int gxmc = model->columnOf(QStringLiteral("gxmc"));
    QCOMPARE(model->headerData(gxmc, Qt::Horizontal).toString(), QStringLiteral("工序名称"));
    QCOMPARE(titles->sectionSize(gxmc), 150);
    QVERIFY(titles->isSectionHidden(model->columnOf(QStringLiteral("pyzjh"))));
    QVERIFY(!titles->isSectionHidden(gxmc));
    // Row numbers: in the vertical header, and drawn in a column without a field.
    QVERIFY(m_grid->verticalHeader()->isVisible());
    const int numbers = int(model->columns().size()) - 1;
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(model->headerData(r, Qt::Vertical).toInt(), r + 1);
        QCOMPARE(model->index(r, numbers).data().toString(), QString::number(r + 1));
    }
    // A width dragged by the user is what the column keeps.
    m_grid->horizontalHeader()->resizeSection(gxmc, 170);
    m_grid->refresh();
    QCOMPARE(titles->sectionSize(gxmc), 170);
    QCOMPARE(m_grid->columns().at(gxmc).width, 170);
}

// stored is an SQL literal inserted as written, hence the quotes around dates and texts. Numbers
// are right-aligned and dates and texts are not. A price with no picture takes five decimals, so
// 0.123455 shows as 0.12346. A quantity uses the general format, so 0.30000000000000004 shows as
// 0.3. NULL shows empty, and the hour of a time has no leading zero.
void TstDbGrid::displayFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("right");
    QTest::newRow("field's own five decimals") << "gxdj" << "1.5" << "" << "1.50000" << true;
    QTest::newRow("half away from zero") << "gxdj" << "0.123455" << "" << "0.12346" << true;
    QTest::newRow("column format wins") << "gxdj" << "2" << "0.00" << "2.00" << true;
    QTest::newRow("general format") << "sl" << "0.30000000000000004" << "" << "0.3" << true;
    QTest::newRow("whole number") << "nf" << "2024" << "" << "2024" << true;
    QTest::newRow("null number") << "sl" << "NULL" << "" << "" << true;
    QTest::newRow("date") << "rq" << "'2024-03-05'" << "" << "2024-03-05" << false;
    QTest::newRow("date and time") << "rq" << "'2024-03-05 09:05:07'" << ""
                                   << "2024-03-05 9:05:07" << false;
    QTest::newRow("text") << "ygxm" << "'张三'" << "" << "张三" << false;
    QTest::newRow("null text") << "ygxm" << "NULL" << "" << "" << false;
}

void TstDbGrid::displayFormats()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QFETCH(bool, right);
    TestProgram::exec(QStringLiteral("insert into jjgzbak(%1) values(%2)").arg(field, stored));
    SharedQuery &q = dbhouse().query(QStringLiteral("qsgcx"));
    q.close();
    q.setSql(QStringLiteral("select * from jjgzbak"));
    q.open();
    TDbGrid grid;
    // The grid has only this one column, so index(0, 0) is the inserted value.
    grid.addColumn(field, field).displayFormat = format;
    grid.setQuery(&q);
    const QModelIndex cell = grid.queryModel()->index(0, 0);
    QCOMPARE(cell.data().toString(), shown);
    const auto align = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt());
    QCOMPARE(bool(align & Qt::AlignRight), right);
}

void TstDbGrid::titleClickSorts_data()
{
    // A click on a title sorts by it, a second click turns the order round, Ctrl+click adds
    // a column. "^" marks a Ctrl+click.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("order");
    // Expected orders are listed by gxbh. By pinyin: 阿胶, 包装, 裁剪, 缝纫, 熨烫 gives 04, 03, 01, 02, 05.
    // By value: 0.1, 0.25, 1.5, 2, 10, whereas as text 10 would come before 2. With hh first, A款
    // and a款 share a style, so their prices order 04, 02, 01 ahead of B款 and C款.
    QTest::newRow("text by pinyin") << QStringList{"gxmc"}
                                    << QStringList{"04", "03", "01", "02", "05"};
    QTest::newRow("second click descends") << QStringList{"gxmc", "gxmc"}
                                           << QStringList{"05", "02", "01", "03", "04"};
    QTest::newRow("numbers by value") << QStringList{"gxdj"}
                                      << QStringList{"04", "02", "01", "03", "05"};
    // a款 and A款 are one style; within it the price decides.
    QTest::newRow("two columns") << QStringList{"hh", "^gxdj"}
                                 << QStringList{"04", "02", "01", "03", "05"};
    QTest::newRow("second column descends") << QStringList{"hh", "^gxdj", "^gxdj"}
                                            << QStringList{"01", "02", "04", "03", "05"};
    QTest::newRow("plain click starts over") << QStringList{"hh", "^gxdj", "gxbh"}
                                             << QStringList{"01", "02", "03", "04", "05"};
}

void TstDbGrid::titleClickSorts()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, order);
    // The query starts in descending gxbh order, so every sorted result differs from where it
    // began.
    openSteps(QStringLiteral(" order by gxbh desc"));
    makeGrid(GridOption::TitleSort);
    for (const QString &click : clicks) {
        const bool ctrl = click.startsWith(QLatin1Char('^'));
        clickTitle(ctrl ? click.mid(1) : click, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(column(QStringLiteral("gxbh")), order);
    // The query itself runs in that order: its first row is the grid's first row.
    QCOMPARE(steps().asString(QStringLiteral("gxbh")), order.first());
    // After a sort the current row goes back to the first row.
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void TstDbGrid::sortSurvivesReopenOnly()
{
    openSteps();
    makeGrid(GridOption::TitleSort);
    clickTitle(QStringLiteral("gxmc"));
    // After the sort the title carries a mark after its caption. The check only requires the
    // caption at the start and some added text.
    const QString marked = m_grid->queryModel()
                               ->headerData(m_grid->queryModel()->columnOf("gxmc"),
                                            Qt::Horizontal)
                               .toString();
    QVERIFY(marked.startsWith(QStringLiteral("工序名称")) && marked != "工序名称");

    // Reopening the same SQL keeps the sort; the grid keeps its marks.
    steps().reopen();
    m_grid->refresh();
    QCOMPARE(column(QStringLiteral("gxbh")), (QStringList{"04", "03", "01", "02", "05"}));
    QCOMPARE(m_grid->sortColumns().size(), 1);

    // New SQL is the window's own order again, without marks.
    openSteps(QStringLiteral(" order by gxbh desc"));
    m_grid->refresh();
    QCOMPARE(column(QStringLiteral("gxbh")), (QStringList{"05", "04", "03", "02", "01"}));
    QVERIFY(m_grid->sortColumns().isEmpty());
    QCOMPARE(m_grid->queryModel()
                 ->headerData(m_grid->queryModel()->columnOf("gxmc"), Qt::Horizontal)
                 .toString(),
             QStringLiteral("工序名称"));
}

void TstDbGrid::tickWritesThrough_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the box") << "click";
    QTest::newRow("space on the box") << "space";
    QTest::newRow("space in a selected row") << "row";
    QTest::newRow("click after a title sort") << "sorted";
}

void TstDbGrid::tickWritesThrough()
{
    QFETCH(QString, how);
    openSteps();
    makeGrid(how == "row" ? GridOptions(GridOption::RowSelect)
                          : GridOptions(GridOption::TitleSort));
    if (how == "sorted") {
        // The query now runs inside the sort; the ticks still reach their rows.
        TestProgram::exec("update sgkgx set gxdj=10-cast(gxbh as integer)");
        clickTitle(QStringLiteral("gxdj"));
        clickTitle(QStringLiteral("gxdj"));
        QCOMPARE(column(QStringLiteral("gxbh")), (QStringList{"01", "02", "03", "04", "05"}));
    }
    // Reads the table itself, so a pass proves the tick reached the database and not only the
    // model.
    auto ticked = [](const char *gxbh) {
        return TestProgram::scalar(
                   QStringLiteral("select sfxz from sgkgx where gxbh='%1'").arg(gxbh))
            .toInt();
    };
    // "space" clicks hh and steps left onto the box before Space. "row" presses Space in the name
    // cell of a row-select grid. "click" and "sorted" click the box directly.
    auto toggle = [&](int row) {
        if (how == "click" || how == "sorted") {
            clickCell(row, QStringLiteral("sfxz"));
            return;
        }
        clickCell(row, how == "row" ? QStringLiteral("gxmc") : QStringLiteral("hh"));
        if (how == "space")
            QTest::keyClick(m_grid, Qt::Key_Left);
        QTest::keyClick(m_grid, Qt::Key_Space);
    };
    toggle(2);
    QCOMPARE(ticked("03"), 1);
    QCOMPARE(ticked("01") + ticked("02") + ticked("04") + ticked("05"), 0);
    // sfxz is column 0, and row 2 is step 03.
    const QModelIndex box = m_grid->queryModel()->index(2, 0);
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(steps().asBoolean(QStringLiteral("sfxz")));
    toggle(2);
    QCOMPARE(ticked("03"), 0);
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    toggle(4);
    QCOMPARE(ticked("05"), 1);
    // A tick also moves the query to the ticked row.
    QCOMPARE(steps().row(), 4);
}

void TstDbGrid::tickOnRowRemovedElsewhere()
{
    // Another copy of the program removes a step while the list is open here: its tick writes
    // nothing, says so, and the list shows the steps as they are now.
    openSteps();
    makeGrid(GridOptions(GridOption::TitleSort));
    MessageResponder messages;
    {
        // Scoped so the other copy's connection is gone before the tick is clicked.
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("delete from sgkgx where gxbh='03'"));
    }
    // Row 2 is step 03, which no longer exists in the table.
    clickCell(2, QStringLiteral("sfxz"));
    // Lets the error message and the reloaded list arrive before the checks.
    ProcessPendingEvents();
    QCOMPARE(messages.texts(),
             QStringList{QString::fromUtf8(
                 RowChangedError(RowChangedError::Action::Save).what())});
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from sgkgx where sfxz<>0"))
                 .toInt(),
             0);
    QCOMPARE(column(QStringLiteral("gxbh")), (QStringList{"01", "02", "04", "05"}));
    // The list goes on working: the next tick reaches its row.
    clickCell(2, QStringLiteral("sfxz"));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select gxbh from sgkgx where sfxz<>0"))
                 .toString(),
             QStringLiteral("04"));
}

void TstDbGrid::footerSumsFollowSql()
{
    openSteps();
    makeGrid(GridOptions());
    const int hh = m_grid->queryModel()->columnOf(QStringLiteral("hh"));
    const int gxdj = m_grid->queryModel()->columnOf(QStringLiteral("gxdj"));
    auto sqlSum = [] {
        return FormatFloat(QStringLiteral("0.00000"),
                           TestProgram::scalar("select sum(gxdj) from sgkgx").toDouble());
    };
    QCOMPARE(m_grid->footerText(hh), QStringLiteral("合计："));
    // The five prices sum to 1.5 + 0.25 + 2 + 0.1 + 10 = 13.85, shown at five decimals.
    QCOMPARE(m_grid->footerText(gxdj), QStringLiteral("13.85000"));
    QCOMPARE(m_grid->footerText(gxdj), sqlSum());

    // The footer sits between the rows and the scroll bar, as wide as the rows.
    auto *footer = m_grid->findChild<QWidget *>(QStringLiteral("gridFooter"));
    QVERIFY(footer && footer->isVisible());
    const QRect rows = m_grid->viewport()->geometry();
    QCOMPARE(footer->height(), m_grid->verticalHeader()->defaultSectionSize());
    QCOMPARE(footer->geometry().top(), rows.bottom() + 1);
    QCOMPARE(footer->geometry().right(), rows.right());
    // The row numbers stop where the rows stop: the footer strip is not beside them.
    QCOMPARE(m_grid->verticalHeader()->height(), rows.height());

    // Adds 1.25, giving 15.10. The footer shows the new sum only after refreshFooter is called.
    TestProgram::exec("insert into sgkgx(hh,gxbh,gxmc,gxdj) values('D款','06','锁边',1.25)");
    m_grid->refreshFooter();
    QCOMPARE(m_grid->footerText(gxdj), QStringLiteral("15.10000"));
    QCOMPARE(m_grid->footerText(gxdj), sqlSum());

    // Over the query's filter, not the table.
    steps().close();
    steps().setText(QStringLiteral("gxmc"), QStringLiteral("%剪%"));
    steps().open();
    m_grid->refresh();
    // %剪% keeps only 裁剪, so the footer sums just its 1.5.
    QCOMPARE(m_grid->footerText(gxdj), QStringLiteral("1.50000"));
}

// The dialog widths tried: one wide enough for every column, one where name columns shrink, and
// one too narrow even for the key columns.
void TstDbGrid::narrowGridKeepsFiguresAndKeysWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("room for every width") << 900 << false;
    QTest::newRow("texts give up their room") << 560 << false;
    QTest::newRow("too narrow for the keys: it scrolls") << 300 << true;
}

void TstDbGrid::narrowGridKeepsFiguresAndKeysWhole()
{
    QFETCH(int, width);
    QFETCH(bool, scrolls);
    // A 13-digit step number, a long style and a price whose sum runs to many decimals.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh) values "
        "('运动服-2024春季长袖','1234567890123','前片后片拼接缝合',0.333333333333333,'qphp')"));
    openSteps();
    makeGrid(GridOptions(GridOption::RowNumbers));
    m_dialog->resize(width, 360);
    // The column widths are worked out again for the new size once the pending events have run.
    ProcessPendingEvents();

    const QueryModel *model = m_grid->queryModel();
    const QHeaderView *titles = m_grid->horizontalHeader();
    // What the cell's text needs, as the grid's own delegate draws it.
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.widget = m_grid;
    auto needed = [&](int row, int col) {
        const QModelIndex index = model->index(row, col);
        // The grid line is drawn inside the cell.
        return m_grid->itemDelegateForIndex(index)->sizeHint(option, index).width() + 1;
    };
    // Only the style, the step number and the price must always fit whole. The name column may
    // give up its room.
    for (const char *field : {"hh", "gxbh", "gxdj"}) {
        const int col = model->columnOf(QString::fromLatin1(field));
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY2(needed(r, col) <= titles->sectionSize(col),
                     qPrintable(QStringLiteral("%1 row %2: %3 in %4 pixels")
                                    .arg(QLatin1String(field))
                                    .arg(r)
                                    .arg(model->displayText(r, col))
                                    .arg(titles->sectionSize(col))));
    }
    // The sum at the column's decimals, not cut.
    const int gxdj = model->columnOf(QStringLiteral("gxdj"));
    // 13.85 + 0.333333333333333 = 14.183333..., shown at the column's five decimals.
    QCOMPARE(m_grid->footerText(gxdj), QStringLiteral("14.18333"));
    QVERIFY(m_grid->fontMetrics().horizontalAdvance(m_grid->footerText(gxdj)) + 6
            <= titles->sectionSize(gxdj));
    // A free text keeps its title readable; where there is room, its own width.
    const int gxmc = model->columnOf(QStringLiteral("gxmc"));
    // The name column never gets narrower than its title needs, and at 900 pixels it keeps its set
    // 110.
    QVERIFY(titles->sectionSize(gxmc) >= titles->sectionSizeHint(gxmc));
    if (width >= 900)
        QCOMPARE(titles->sectionSize(gxmc), 110);
    else
        QVERIFY(titles->sectionSize(gxmc) < 110);
    // Only the narrowest width brings a horizontal scroll bar.
    QCOMPARE(m_grid->horizontalScrollBar()->maximum() > 0, scrolls);
}

void TstDbGrid::footerOverAnySql_data()
{
    // The footer's count and sum leave the SQL's own order out, but never its limit.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sum");
    // "limited" keeps its limit: the two cheapest prices, 0.1 + 0.25 = 0.35. The bracketed row
    // hides "order by" inside a subquery, a string and a comment, then splits the real one over
    // lines. "grouped" counts the grouped rows while the sum stays 13.85.
    QTest::newRow("ordered") << "select * from sgkgx where gxmc like :gxmc order by gxmc"
                             << "5" << "13.85000";
    QTest::newRow("limited") << "select * from sgkgx where gxmc like :gxmc order by gxdj limit 2"
                             << "2" << "0.35000";
    QTest::newRow("order inside brackets and text")
        << "select * from (select * from sgkgx order by gxbh) where gxmc like :gxmc "
           "and hh <> 'order by' -- order by\n order\n by hh"
        << "5" << "13.85000";
    QTest::newRow("grouped") << "select hh, sum(gxdj) as gxdj from sgkgx where gxmc like :gxmc "
                                "group by hh order by hh"
                             << "3" << "13.85000";
}

void TstDbGrid::footerOverAnySql()
{
    QFETCH(QString, sql);
    QFETCH(QString, count);
    QFETCH(QString, sum);
    // q1 is a query apart from qdcgx, so the steps grid is not touched.
    SharedQuery &q = dbhouse().query(QStringLiteral("q1"));
    q.close();
    q.setSql(sql);
    q.setText(QStringLiteral("gxmc"), QStringLiteral("%"));
    q.open();
    TDbGrid grid;
    grid.addColumn(QStringLiteral("hh"), QStringLiteral("货号")).footer = FooterKind::Count;
    auto &price = grid.addColumn(QStringLiteral("gxdj"), QStringLiteral("单价"));
    price.footer = FooterKind::Sum;
    price.displayFormat = QStringLiteral("0.00000");
    grid.setQuery(&q);
    QCOMPARE(grid.footerText(0), count);
    QCOMPARE(grid.footerText(1), sum);
}

void TstDbGrid::footerSumOfQuantities()
{
    // 300 records of 0.1 sum to 30.000000000000156: the footer shows the clerk's 30, a
    // picture of the column's own still wins, and the cells keep what was typed.
    TestProgram::exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
        "insert into jjgzbak(sl,gxdj) select 0.1,0.123456789 from n"));
    SharedQuery &q = dbhouse().query(QStringLiteral("q1"));
    q.close();
    q.setSql(QStringLiteral("select sl,gxdj from jjgzbak"));
    q.open();
    TDbGrid grid;
    grid.addColumn(QStringLiteral("sl"), QStringLiteral("数量")).footer = FooterKind::Sum;
    auto &price = grid.addColumn(QStringLiteral("gxdj"), QStringLiteral("单价"));
    price.footer = FooterKind::Sum;
    price.displayFormat = QStringLiteral("0.00000");
    grid.setQuery(&q);
    // The raw sum, printed by FloatToStr, still carries the float error that the footer's 30 does
    // not show.
    QCOMPARE(FloatToStr(q.sums({QStringLiteral("sl")}).value(0)),
             QStringLiteral("30.0000000000002"));
    QCOMPARE(grid.footerText(0), QStringLiteral("30"));
    QCOMPARE(grid.footerText(1), QStringLiteral("37.03704"));
    // The cell shows 0.1 in the general format. The price cell's edit text keeps all nine decimals
    // typed, even though it displays only five.
    QCOMPARE(grid.queryModel()->index(0, 0).data().toString(), QStringLiteral("0.1"));
    QCOMPARE(grid.queryModel()->index(0, 1).data(Qt::EditRole).toString(),
             QStringLiteral("0.123456789"));
}

void TstDbGrid::findMovesCurrentRow()
{
    openSteps();
    makeGrid(GridOption::Find);
    QTest::keyClick(m_grid, Qt::Key_F, Qt::ControlModifier);
    FindDialog *dialog = m_grid->findDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("findText"));
    auto *columnBox = dialog->findChild<QComboBox *>(QStringLiteral("findColumn"));
    auto *next = dialog->findChild<QPushButton *>(QStringLiteral("findNext"));
    auto *previous = dialog->findChild<QPushButton *>(QStringLiteral("findPrevious"));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("findStatus"));

    // "a" without regard to case: styles A款/a款 (rows 0, 1, 3) and initials "aj" (row 3).
    text->setText(QStringLiteral("A"));
    // The search starts after the current row 0, so the first hit is row 1. Row 3 is the last hit:
    // another Next stays there and sets the status text. Previous goes back to row 1.
    next->click();
    QCOMPARE(steps().row(), 1);
    next->click();
    QCOMPARE(steps().row(), 3);
    next->click();
    QCOMPARE(steps().row(), 3);
    QVERIFY(!status->text().isEmpty());
    previous->click();
    QCOMPARE(steps().row(), 1);

    // Only in the name column: "包" is row 2's name.
    columnBox->setCurrentIndex(columnBox->findText(QStringLiteral("工序名称")));
    text->setText(QStringLiteral("包"));
    // Return in the text box runs the search like Next.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(steps().row(), 2);
    // The current cell moves to the searched column.
    QCOMPARE(m_grid->currentIndex().column(),
             m_grid->queryModel()->columnOf(QStringLiteral("gxmc")));
    // B款 exists only in the style column, so a search limited to names finds nothing and the row
    // stays at 2.
    text->setText(QStringLiteral("B款"));
    next->click();
    QCOMPARE(steps().row(), 2);
}

void TstDbGrid::enterKey_data()
{
    QTest::addColumn<bool>("toNextCell");
    QTest::newRow("activates the row") << false;
    QTest::newRow("moves to the next cell") << true;
}

void TstDbGrid::enterKey()
{
    QFETCH(bool, toNextCell);
    openSteps();
    makeGrid(toNextCell ? GridOptions(GridOption::EnterToNextCell) : GridOptions());
    // Hiding the name column tests that Enter-to-next-cell skips it.
    m_grid->column(QStringLiteral("gxmc"))->visible = false;
    QTest::qWait(0);
    QSignalSpy activated(m_grid, &TDbGrid::rowActivated);
    QSignalSpy chosen(m_default, &QPushButton::clicked);
    const QueryModel *model = m_grid->queryModel();

    clickCell(1, QStringLiteral("gxbh"));
    // Both Return and the keypad Enter are sent.
    QTest::keyClick(m_grid, Qt::Key_Return);
    QTest::keyClick(m_grid, Qt::Key_Enter);
    // The dialog's default button never sees the grid's Enter.
    QCOMPARE(chosen.count(), 0);
    if (!toNextCell) {
        // One activation per key, both for row 1.
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.first().first().toInt(), 1);
        // Column 2 is gxbh; a double-click on row 3 activates row 3.
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           m_grid->visualRect(model->index(3, 2)).center());
        QCOMPARE(activated.count(), 3);
        QCOMPARE(activated.last().first().toInt(), 3);
        return;
    }
    QCOMPARE(activated.count(), 0);
    // gxbh, then over the hidden name to the price, then the initials.
    QCOMPARE(m_grid->currentIndex().column(), model->columnOf(QStringLiteral("pyzjh")));
    // Past the last visible column, Enter wraps to the first column of the next row, and the query
    // follows to row 2.
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->currentIndex().column(), 0);
    QCOMPARE(steps().row(), 2);
}

void TstDbGrid::editedCellPostsOnLeavingRow()
{
    openSteps();
    makeGrid(GridOption::EnterToNextCell);
    // The price is made editable here; the grid then posts the edit only when the row is left.
    m_grid->column(QStringLiteral("gxdj"))->readOnly = false;
    QTest::qWait(0);
    clickCell(0, QStringLiteral("gxdj"));
    // Typing "2" on the cell opens its editor, which takes the focus along with the typed
    // character.
    QTest::keyClick(m_grid, Qt::Key_2);
    QTRY_VERIFY(QApplication::focusWidget() != m_grid);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".5"));
    // Return commits the edit and moves on to pyzjh.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(m_grid->currentIndex().column(),
                 m_grid->queryModel()->columnOf(QStringLiteral("pyzjh")));
    // Typed into the row, stored when the row is left.
    QCOMPARE(m_grid->queryModel()->index(0, 4).data().toString(), QStringLiteral("2.50000"));
    QCOMPARE(TestProgram::scalar("select gxdj from sgkgx where gxbh='01'").toDouble(), 1.5);
    // Leaving the row posts it, and only now does the table hold 2.5.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(steps().row(), 1);
    QCOMPARE(TestProgram::scalar("select gxdj from sgkgx where gxbh='01'").toDouble(), 2.5);

    // Text that is no number is refused with the conversion error; nothing is written.
    MessageResponder responder;
    clickCell(1, QStringLiteral("gxdj"));
    QTest::keyClicks(m_grid, QStringLiteral("x"));
    QTRY_VERIFY(QApplication::focusWidget() != m_grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(responder.count(), 1);
    QCOMPARE(responder.shown().first().kind, QStringLiteral("error"));
    // Leaving row 1 writes nothing: the refused text never reached the table, which keeps 0.25.
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(TestProgram::scalar("select gxdj from sgkgx where gxbh='02'").toDouble(), 0.25);
}

void TstDbGrid::rowLeftAfterItsPostIsMeasured()
{
    // An entry sheet's lookup fills the row and posts it without a word to the model; the
    // grid measures the row's texts again as the keyboard leaves it, so the key shows whole.
    openSteps();
    makeGrid(GridOptions());
    ProcessPendingEvents();
    const QueryModel *model = m_grid->queryModel();
    const int gxbh = model->columnOf(QStringLiteral("gxbh"));
    m_grid->setCurrentIndex(model->index(0, gxbh));
    SharedQuery &q = steps();
    QCOMPARE(q.row(), 0);
    q.edit();
    // A 17-character key is longer than the gxbh column's set width of 70.
    q.setFieldText(QStringLiteral("gxbh"), QStringLiteral("20240301000012345"));
    q.post();
    // Leaving the row is what makes the grid measure the new key.
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(q.row(), 1);
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.widget = m_grid;
    const QModelIndex cell = model->index(0, gxbh);
    // The grid line is drawn inside the cell.
    QVERIFY(m_grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width() + 1
            <= m_grid->horizontalHeader()->sectionSize(gxbh));
}

// A negative delta, turned towards the user, moves down a row from row 2 to row 3. A positive
// delta moves up. Three notches still move one row. Without WheelAsArrows the view scrolls and row
// 2 stays current.
void TstDbGrid::wheelTurnsIntoOneArrowKey_data()
{
    QTest::addColumn<bool>("asArrows");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("row");
    QTest::newRow("towards the user: down") << true << -120 << 3;
    QTest::newRow("away: up") << true << 120 << 1;
    QTest::newRow("a big turn is still one key") << true << -360 << 3;
    QTest::newRow("plain grid: wheel scrolls") << false << -120 << 2;
}

void TstDbGrid::wheelTurnsIntoOneArrowKey()
{
    QFETCH(bool, asArrows);
    QFETCH(int, delta);
    QFETCH(int, row);
    openSteps();
    makeGrid(asArrows ? GridOptions(GridOption::WheelAsArrows) : GridOptions());
    clickCell(2, QStringLiteral("gxmc"));
    const QPoint at = m_grid->viewport()->rect().center();
    // The turn is in angleDelta with a zero pixelDelta, as a mouse wheel sends it.
    QWheelEvent wheel(at, m_grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_grid->viewport(), &wheel);
    // Accepted, so the turn does not travel on to the parent as a scroll.
    if (asArrows)
        QVERIFY(wheel.isAccepted());
    QCOMPARE(m_grid->currentIndex().row(), row);
    QCOMPARE(steps().row(), row);
}

void TstDbGrid::currentRowFollowsQuery()
{
    openSteps();
    makeGrid(GridOptions());
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Row 3 is step 04, and Up moves the query to 03.
    clickCell(3, QStringLiteral("gxmc"));
    QCOMPARE(steps().asString(QStringLiteral("gxbh")), QStringLiteral("04"));
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(steps().asString(QStringLiteral("gxbh")), QStringLiteral("03"));

    // The caller moves the query and refreshes: the grid follows, in the column it was in.
    QVERIFY(steps().locate(QStringLiteral("gxbh"), QStringLiteral("05")));
    m_grid->refresh();
    QCOMPARE(m_grid->currentIndex().row(), 4);
    QCOMPARE(m_grid->currentIndex().column(),
             m_grid->queryModel()->columnOf(QStringLiteral("gxmc")));
    // reopenAt opens the query afresh at step 02, which is row 1.
    QVERIFY(steps().reopenAt(QStringLiteral("gxbh"), QStringLiteral("02")));
    m_grid->refresh();
    QCOMPARE(m_grid->currentIndex().row(), 1);

    // A closed query shows no rows; reopened, the grid starts at its first row.
    steps().close();
    m_grid->refresh();
    QCOMPARE(m_grid->queryModel()->rowCount(), 0);
    openSteps();
    m_grid->refresh();
    QCOMPARE(m_grid->queryModel()->rowCount(), 5);
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void TstDbGrid::largeResultStaysLazy()
{
    // Adds 20000 steps, gxbh 00001 to 20000, named 工序1 and up, with prices i % 7. The table then
    // holds 20005 rows.
    TestProgram::exec("with recursive n(i) as (select 1 union all select i+1 from n "
                      "where i<20000) insert into sgkgx(hh,gxbh,gxmc,gxdj) "
                      "select 'S'||(i%50),printf('%05d',i),'工序'||i,i%7 from n");
    openSteps();
    makeGrid(GridOption::TitleSort | GridOption::Find);
    SharedQuery &q = steps();
    // Opening reads no more than 1024 rows.
    QVERIFY(q.fetchedCount() <= 1024);
    QCOMPARE(m_grid->queryModel()->rowCount(), q.fetchedCount());
    // The footer sums the whole result by SQL without reading it.
    QCOMPARE(m_grid->footerText(m_grid->queryModel()->columnOf(QStringLiteral("gxdj"))),
             FormatFloat(QStringLiteral("0.00000"),
                         TestProgram::scalar("select sum(gxdj) from sgkgx").toDouble()));
    QVERIFY(q.fetchedCount() <= 1024);

    // Two clicks sort gxbh descending. The sort runs in SQL, so 20000 comes first without reading
    // further.
    clickTitle(QStringLiteral("gxbh"), Qt::NoModifier);
    clickTitle(QStringLiteral("gxbh"), Qt::NoModifier);
    QCOMPARE(q.asString(QStringLiteral("gxbh")), QStringLiteral("20000"));
    QVERIFY(q.fetchedCount() <= 1024);

    // Scrolling on fetches more; a find far down takes in the rows it passed.
    const int before = q.fetchedCount();
    m_grid->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->maximum());
    QTRY_VERIFY(q.fetchedCount() > before);
    QCOMPARE(m_grid->queryModel()->rowCount(), q.fetchedCount());
    // In descending order 工序5000 lies far down. The find reads the rows up to it, but the checks
    // show fewer than all 20005 are read.
    QVERIFY(m_grid->find(QStringLiteral("工序5000"), -1));
    QCOMPARE(q.asString(QStringLiteral("gxmc")), QStringLiteral("工序5000"));
    QCOMPARE(m_grid->currentIndex().row(), q.row());
    QCOMPARE(m_grid->queryModel()->rowCount(), q.fetchedCount());
    QVERIFY(q.fetchedCount() < 20005);

    // Ctrl+End reads on to the real last row.
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    const int all = TestProgram::scalar("select count(*) from sgkgx").toInt();
    QCOMPARE(m_grid->queryModel()->rowCount(), all);
    QCOMPARE(m_grid->currentIndex().row(), all - 1);
    // The descending sort puts the smallest gxbh on the last row.
    QCOMPARE(q.asString(QStringLiteral("gxbh")),
             TestProgram::scalar("select min(gxbh) from sgkgx").toString());
}

void TstDbGrid::failedFetchEndsTheListAndIsShown()
{
    TestProgram::exec("with recursive n(i) as (select 1 union all select i+1 from n "
                      "where i<3000) insert into sgkgx(hh,gxbh,gxmc,gxdj) "
                      "select 'S',printf('%05d',i),'工序'||i,1 from n");
    // Reading on past row 2000 fails (an integer overflow in the filter): a read error of the
    // cursor in the middle of the list.
    SharedQuery &q = steps();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx where iid<2000 or abs(-9223372036854775807-1) "
                            "order by iid"));
    q.open();
    MessageResponder messages;
    // A standalone grid over the failing query, with a single column.
    TDbGrid grid;
    grid.addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 70);
    grid.setQuery(&q);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QueryModel *model = grid.queryModel();
    // Calls fetchMore at most 50 times. The loop ends early once the failed read stops any further
    // fetching.
    for (int i = 0; i < 50 && model->canFetchMore(QModelIndex()); ++i)
        model->fetchMore(QModelIndex());
    QVERIFY(!model->canFetchMore(QModelIndex()));
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.shown().constFirst().kind, QStringLiteral("error"));
    QVERIFY2(messages.lastText().contains(QStringLiteral("数据库操作出错（错误码1）")),
             qPrintable(messages.lastText()));
    // The rows read so far stay; the list fetches no further until it is opened again.
    const int rows = model->rowCount();
    // At least 1000 rows were read before the failing part of the result, and fewer rows than the
    // query can give.
    QVERIFY(rows >= 1000 && rows < 2000 + 5);
    // Scrolling to the bottom fetches nothing more and raises no second message.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(messages.count(), 1);
}

QTEST_MAIN(TstDbGrid)
#include "tst_dbgrid.moc"
