// riridivu - piece-rate and hourly wage program
// The report designer driven through its widgets: edits, save with backup, print, undo, and
// the templates and fields it cannot use.

#include "../testutil.h"

#include <common/messages.h>
#include <reporting/reportdesigner.h>
#include <reporting/reportrender.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened. A missing file therefore compares equal
// to empty content, which badTemplate relies on for its "missing" row.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The band of the tree whose caption starts with text.
int bandIndex(TReportDesigner &d, const QString &text)
{
    // Returns the first top-level row whose column-0 caption starts with text. Callers pass enough
    // of the caption to tell bands apart: the detail band and the group header both begin with the
    // table's name.
    auto *tree = child<QTreeWidget>(&d, "treeBands");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith(text))
            return i;
    }
    // qFatal aborts the whole test program, not just the current test, so a renamed band stops the
    // run here.
    qFatal("no band %s", qPrintable(text));
    // Never reached, because qFatal does not return.
    return -1;
}

/// Types text as a key press carrying it, as an input method delivers Chinese.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Each character goes out as its own KeyPress with Key_unknown and the character as the
        // event text. No release is sent. The editor inserts the text the way it would for a
        // composed character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers the event at once, so the editor's text has changed by the time the
        // loop moves on.
        QApplication::sendEvent(widget, &press);
    }
}

/// Replaces an editor's text as a user types it.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus first, so that the Delete key and the typed text reach this editor.
    edit->setFocus();
    edit->selectAll();
    // Delete removes the selected text, leaving the editor empty before the new text goes in.
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// A substring match over the text primitives of every page. A check for a value's absence, such as
// "001" in unknownFieldWarns, therefore needs that value to occur nowhere else in the document.
bool documentHas(const ReportDocument &doc, const QString &text)
{
    for (const auto &page : doc.pages) {
        for (const ReportPrimitive &p : page) {
            if (p.kind == ReportPrimitive::Kind::Text && p.text.contains(text))
                return true;
        }
    }
    return false;
}

// Builds one table, qkdst_s, with ten columns and two rows, plus two variables. Only je and sfje
// are marked Double. The 1234.567 amount prints as 1234.57 under the shipped template's format and
// as 1234.567 once the format is 0.000. Each call builds the data afresh, so the designer and
// later renders get identical input.
ReportData sheetData()
{
    ReportTable t(QStringLiteral("qkdst_s"),
                  {"ygbh", "ygxm", "bmmc", "je", "jsje", "jbje", "qqje", "tcgz", "kkje", "sfje"});
    t.setKind(QStringLiteral("je"), FieldKind::Double);
    t.setKind(QStringLiteral("sfje"), FieldKind::Double);
    t.addRow({"001", "张三", "车缝", 1234.567, 0, 0, 0, 0, 0, 1234.567});
    t.addRow({"002", "李四", "包装", 88.5, 0, 0, 0, 0, 0, 88.5});
    ReportData d;
    d.addTable(t);
    d.setVariable(QStringLiteral("period"), QStringLiteral("2024年3月"));
    d.setVariable(QStringLiteral("operator"), QStringLiteral("管理员"));
    return d;
}

} // namespace

// QtTest runs init before each slot below and cleanup after it, so every test starts from freshly
// copied templates and an empty message record.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editSavePrint();
    void failedBackupKeepsTheOlder();
    void undoRestores();
    void fontFamily();
    void itemsGroupsAndPage();
    void unknownFieldWarns();
    void bandTallerThanPageRefused();
    void badTemplate_data();
    void badTemplate();
    void closeAsksToSave();
    void screenshot();

private:
    // Templates live in the report folder of the current test's temporary directory, never in the
    // source tree.
    QString templatePath(const char *file) const
    {
        return m_dir->filePath(QStringLiteral("report/") + QLatin1String(file));
    }
    // The fixed 1280 by 800 size gives every test, and the screenshot, the same window geometry.
    std::unique_ptr<TReportDesigner> open(const char *file = "sttzdgz.xml")
    {
        auto d = std::make_unique<TReportDesigner>(templatePath(file), sheetData());
        d->resize(1280, 800);
        return d;
    }

    // A new directory for each test, deleted in cleanup together with anything the designer saved
    // or backed up there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the messages the code under test shows, and answers questions with the reply set
    // through answer().
    std::unique_ptr<MessageResponder> m_messages;
};

void TestReportDesigner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // QVERIFY in init fails the test before its body runs if the folder or a copy cannot be made.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("report")));
    const QDir shipped(QStringLiteral(RIRI_SOURCE_DIR "/report"));
    for (const char *file : {"sttzdgz.xml", "104.xml"})
        QVERIFY(QFile::copy(shipped.filePath(QLatin1String(file)), templatePath(file)));
    // Created last, so messages shown while the templates are prepared are not recorded.
    m_messages = std::make_unique<MessageResponder>();
}

void TestReportDesigner::cleanup()
{
    // badTemplate installs a hook that captures a local variable by reference. Clearing it here
    // stops a later designer from calling it after that variable is gone.
    SetReportDesignerHookForTest({});
    // The responder goes before the directory, the reverse of the order init created them in.
    m_messages.reset();
    m_dir.reset();
}

void TestReportDesigner::editSavePrint()
{
    // Read before the designer opens, so that the first save's backup can be compared with the
    // untouched file.
    const QByteArray original = readAll(templatePath("sttzdgz.xml"));
    auto d = open();
    QVERIFY(d->loaded());
    QVERIFY(d->document().warnings.isEmpty());
    QVERIFY(documentHas(d->document(), QStringLiteral("1234.57")));

    // The heading label gets a new text, the amount field a third decimal.
    d->selectItem(bandIndex(*d, QStringLiteral("页眉")), 0);
    // Item 0 of the page header is the heading label whose text the edit changes.
    typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("本厂三月工资单"));
    QCOMPARE(d->layout().pageHeader.items[0].text, QStringLiteral("本厂三月工资单"));
    // Item 4 of the detail band is bound to the je field, as the next check confirms.
    d->selectItem(bandIndex(*d, QStringLiteral("数据“qkdst_s” 明细")), 4);
    QCOMPARE(child<QComboBox>(d.get(), "cbField")->currentText(), QStringLiteral("je"));
    auto *format = child<QComboBox>(d.get(), "cbFormat");
    format->setFocus();
    format->lineEdit()->selectAll();
    // keyClicks replaces the selected text in the combo box's editor one key at a time, as a user
    // would type it.
    QTest::keyClicks(format, QStringLiteral("0.000"));
    QCOMPARE(d->layout().levels.front().detail.items[4].format, QStringLiteral("0.000"));
    // The preview follows every change.
    QVERIFY(documentHas(d->document(), QStringLiteral("本厂三月工资单")));
    QVERIFY(documentHas(d->document(), QStringLiteral("1234.567")));
    QVERIFY(d->isModified());

    // Saving through the button clears the modified flag, shows no message, and leaves the
    // previous file as the backup.
    QTest::mouseClick(child<QPushButton>(d.get(), "btnSave"), Qt::LeftButton);
    QVERIFY(!d->isModified());
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(readAll(TReportDesigner::backupPath(templatePath("sttzdgz.xml"))), original);

    // The saved template loads as the designer had it, and writes the same text again.
    ReportLayout saved;
    QString error;
    // Round trip: the saved file loads into a layout equal to the designer's. Serializing that
    // layout again gives byte-identical XML.
    QVERIFY2(LoadReportTemplate(templatePath("sttzdgz.xml"), &saved, &error), qPrintable(error));
    QVERIFY(saved == d->layout());
    QCOMPARE(ReportLayoutToXml(saved), readAll(templatePath("sttzdgz.xml")));

    // The next printout uses it.
    const QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
    // Renders the reloaded layout with the same data into a PDF. The external pdftotext tool then
    // reads it back as text.
    QVERIFY2(WriteReportPdf(RenderReport(saved, sheetData()), pdf, &error), qPrintable(error));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished returns false if pdftotext cannot be started or runs past 30 seconds.
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("本厂三月工资单")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1234.567")), qPrintable(text));

    // A second save keeps the previous version as the backup.
    d->selectItem(bandIndex(*d, QStringLiteral("页眉")), 0);
    typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("工资单"));
    // After a second save, the backup holds what the first save wrote, not the shipped original.
    QVERIFY(d->save());
    QCOMPARE(readAll(TReportDesigner::backupPath(templatePath("sttzdgz.xml"))),
             ReportLayoutToXml(saved));
}

// The template's backup is replaced only by a complete one: a disk that fills up while it is
// written keeps the older backup and the template as they were.
void TestReportDesigner::failedBackupKeepsTheOlder()
{
    // The template and its backup name, which backupPath derives from the template path.
    const QString path = templatePath("sttzdgz.xml");
    const QString backup = TReportDesigner::backupPath(path);
    // A backup from an earlier save, which the failed save must leave in place.
    QVERIFY(WriteFileBytes(backup, "older"));
    const QByteArray original = readAll(path);
    auto d = open();
    d->selectItem(bandIndex(*d, QStringLiteral("页眉")), 0);
    typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("工资单"));
    {
        // With the size limit at half the template's size, the full copy cannot be written. The
        // limit is lifted when full leaves this scope.
        FileSizeLimit full(original.size() / 2);
        // The save reports failure instead of going on to write the template.
        QVERIFY(!d->save());
    }
    QCOMPARE(readAll(backup), QByteArray("older"));
    QCOMPARE(readAll(path), original);
    // Exactly one message appears: it names the failed backup and gives the disk-full reason.
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("无法备份报表模板")),
             qPrintable(m_messages->lastText()));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("磁盘空间不足")),
             qPrintable(m_messages->lastText()));
    // The edit is still unsaved, so the user can try again.
    QVERIFY(d->isModified());
    // No partial .part file is left in the template folder.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*.part")}, QDir::Files),
             QStringList());
}

void TestReportDesigner::undoRestores()
{
    auto d = open();
    const ReportLayout original = d->layout();
    auto *undo = child<QPushButton>(d.get(), "btnUndo");
    // Nothing to undo on a freshly opened template.
    QVERIFY(!undo->isEnabled());

    d->selectItem(bandIndex(*d, QStringLiteral("页眉")), 0);
    typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("甲乙丙"));
    // Typing into one editor is one step, however many keys it took.
    QCOMPARE(d->undoDepth(), 1);
    // Font size, bold and alignment are changed directly on the widgets. The captured layout
    // proves each change reached the heading item.
    child<QDoubleSpinBox>(d.get(), "spFontSize")->setValue(12);
    child<QCheckBox>(d.get(), "chkBold")->setChecked(false);
    child<QComboBox>(d.get(), "cbAlign")->setCurrentIndex(0);
    const ReportLayout edited = d->layout();
    QCOMPARE(edited.pageHeader.items[0].font.size, 12.0);
    QVERIFY(!edited.pageHeader.items[0].font.bold);
    // Only the horizontal bits are compared, because alignment also carries vertical flags.
    QCOMPARE(edited.pageHeader.items[0].align & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Delete removes the selected heading, one item fewer in the page header.
    QTest::mouseClick(child<QPushButton>(d.get(), "btnDelete"), Qt::LeftButton);
    QCOMPARE(d->layout().pageHeader.items.size(), original.pageHeader.items.size() - 1);

    // One undo brings back only the deletion, giving exactly the layout captured before it.
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(d->layout() == edited);
    // Undo disables itself once the history is empty, so this loop ends at the opened state.
    while (undo->isEnabled())
        QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(d->layout() == original);
    // The preview follows the undo and shows the heading's original text again.
    QVERIFY(documentHas(d->document(), QStringLiteral("工资单")));
}

void TestReportDesigner::fontFamily()
{
    auto d = open();
    // The family the heading prints in.
    const auto headingFamily = [&d] {
        for (const ReportPrimitive &p : d->document().pages.value(0)) {
            if (p.text == QStringLiteral("工资单") && p.style >= 0)
                return d->document().styles[p.style].font.family;
        }
        return QStringLiteral("?");
    };
    // The heading has no family of its own, so it prints in the layout's family.
    QCOMPARE(headingFamily(), QStringLiteral("WenQuanYi Micro Hei"));

    d->selectItem(bandIndex(*d, QStringLiteral("页眉")), 0);
    auto *family = child<QComboBox>(d.get(), "cbFontFamily");
    QVERIFY(family->isEnabled());
    // An empty combo box means the item has no family of its own.
    QCOMPARE(family->currentText(), QString());
    family->setFocus();
    family->lineEdit()->selectAll();
    // The combo box is editable, so any family name can be typed, not only one from its list.
    QTest::keyClicks(family, QStringLiteral("DejaVu Serif"));
    QCOMPARE(d->layout().pageHeader.items[0].font.family, QStringLiteral("DejaVu Serif"));
    QCOMPARE(headingFamily(), QStringLiteral("DejaVu Serif"));
    // Typing the name is one step to undo.
    QCOMPARE(d->undoDepth(), 1);

    // Saved and loaded again, the heading keeps it; the other items keep the layout's.
    QVERIFY(d->save());
    ReportLayout saved;
    QString error;
    QVERIFY2(LoadReportTemplate(templatePath("sttzdgz.xml"), &saved, &error), qPrintable(error));
    QCOMPARE(saved.pageHeader.items[0].font.family, QStringLiteral("DejaVu Serif"));
    // Item 1 keeps an empty family, so only the edited item gained one.
    QCOMPARE(saved.pageHeader.items[1].font.family, QString());

    // Emptied, the heading takes the layout's font again.
    family->lineEdit()->selectAll();
    QTest::keyClick(family, Qt::Key_Delete);
    QCOMPARE(d->layout().pageHeader.items[0].font.family, QString());
    QCOMPARE(headingFamily(), QStringLiteral("WenQuanYi Micro Hei"));
}

void TestReportDesigner::itemsGroupsAndPage()
{
    auto d = open();
    const ReportLayout original = d->layout();
    // Captured once and reused for the band height check at the end. That is valid because the
    // group added below has been removed by then, which restores the band list.
    const int summary = bandIndex(*d, QStringLiteral("报表合计"));

    // New items go into the selected band and can be edited at once.
    d->selectItem(summary);
    // The new label becomes the selection, so the following text and position edits apply to it.
    QTest::mouseClick(child<QPushButton>(d.get(), "btnAddLabel"), Qt::LeftButton);
    typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("财务签字："));
    child<QDoubleSpinBox>(d.get(), "spX")->setValue(100);
    QTest::mouseClick(child<QPushButton>(d.get(), "btnAddLine"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(d.get(), "btnAddField"), Qt::LeftButton);
    // The three additions are appended in order: label, line, field. They are therefore the last
    // three items of the summary.
    const QList<ReportItem> &items = d->layout().summary.items;
    QCOMPARE(items.size(), original.summary.items.size() + 3);
    const ReportItem &label = items[items.size() - 3];
    QCOMPARE(label.text, QStringLiteral("财务签字："));
    QCOMPARE(label.rect.x(), 100.0);
    // The new label must lie within the band's height, with its bottom no lower than the band.
    QVERIFY(label.rect.bottom() <= d->layout().summary.height);
    QCOMPARE(items[items.size() - 2].kind, ReportItemKind::Line);
    QCOMPARE(items.last().kind, ReportItemKind::Field);
    QVERIFY(documentHas(d->document(), QStringLiteral("财务签字：")));

    // A group on the department: a header per department in the preview.
    d->selectItem(bandIndex(*d, QStringLiteral("数据“qkdst_s” 明细")));
    // setEditText puts the field name straight into the editable combo box before the group is
    // added.
    child<QComboBox>(d.get(), "cbGroupField")->setEditText(QStringLiteral("bmmc"));
    QTest::mouseClick(child<QPushButton>(d.get(), "btnAddGroup"), Qt::LeftButton);
    QCOMPARE(d->layout().levels.front().groups.size(), 1);
    QCOMPARE(d->layout().levels.front().groups.front().field, QStringLiteral("bmmc"));
    int header = -1;
    const ReportDocument &doc = d->document();
    // The department name printed in bold on the first page shows that a group header band was
    // rendered.
    for (const ReportPrimitive &p : doc.pages.front()) {
        if (p.text == QStringLiteral("车缝") && p.style >= 0 && doc.styles[p.style].font.bold)
            header = 1;
    }
    QCOMPARE(header, 1);
    // Removing the group also removes its header band from the tree.
    d->selectItem(bandIndex(*d, QStringLiteral("数据“qkdst_s” 分组头")));
    QTest::mouseClick(child<QPushButton>(d.get(), "btnRemoveGroup"), Qt::LeftButton);
    QVERIFY(d->layout().levels.front().groups.isEmpty());
    // Removing a group needs a group band.
    QTest::mouseClick(child<QPushButton>(d.get(), "btnRemoveGroup"), Qt::LeftButton);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("分组")));

    // Page: portrait B5 with wider margins.
    auto *paper = child<QComboBox>(d.get(), "cbPaper");
    // Paper choices carry the ReportPaper value as item data, so the B5 entry is found by data,
    // not by caption.
    paper->setCurrentIndex(paper->findData(int(ReportPaper::B5)));
    child<QCheckBox>(d.get(), "chkLandscape")->setChecked(false);
    child<QDoubleSpinBox>(d.get(), "spMarginLeft")->setValue(20);
    const ReportPageSetup &page = d->layout().page;
    QCOMPARE(page.paper, ReportPaper::B5);
    QVERIFY(!page.landscape);
    QCOMPARE(page.leftMargin, 20.0);
    // The preview's page size follows the page setup at once.
    QCOMPARE(d->document().pageSize(), ReportPaperSize(ReportPaper::B5));

    // Band height.
    d->selectItem(summary);
    // The summary index taken at the start selects the same band again now that the group is gone.
    child<QDoubleSpinBox>(d.get(), "spBandHeight")->setValue(40);
    QCOMPARE(d->layout().summary.height, 40.0);
}

void TestReportDesigner::bandTallerThanPageRefused()
{
    // A4 landscape with 10 mm margins leaves 190 mm; the page header is 20 mm, the footer 8,
    // the tallest band between them the 18 mm summary.
    auto d = open();
    // One spin box edits the height of whichever band is selected.
    auto *height = child<QDoubleSpinBox>(d.get(), "spBandHeight");
    // Typing and then pressing Return commits the value as a user would, the path on which the
    // designer checks it.
    const auto typeHeight = [&](const QString &text) {
        height->setFocus();
        height->selectAll();
        QTest::keyClicks(height, text);
        QTest::keyClick(height, Qt::Key_Return);
    };
    // One band edit: the band's caption prefix, the typed height, how to read that band's height,
    // and the expected start of the refusal.
    struct Case
    {
        QString band;
        QString typed;
        double (*height)(const ReportLayout &);
        QString refusal; // empty: accepted
    };
    // A4 landscape is 210 mm tall, leaving 190 mm inside the margins. Header: 190 − 8 − 18 = 164.
    // Detail: 190 − 20 − 8 = 162. Footer: 190 − 20 − 18 = 152. The last case, a 164 mm header,
    // fills the page exactly and is accepted.
    const Case cases[] = {
        {QStringLiteral("页眉"), QStringLiteral("500"),
         [](const ReportLayout &l) { return l.pageHeader.height; },
         QStringLiteral("“页眉”高 500 毫米，一页放不下：纸上留给它的只有 164 毫米。")},
        {QStringLiteral("数据“qkdst_s” 明细"), QStringLiteral("170"),
         [](const ReportLayout &l) { return l.levels.front().detail.height; },
         QStringLiteral("“数据“qkdst_s” 明细”高 170 毫米，一页放不下：纸上留给它的只有 162 毫米。")},
        {QStringLiteral("页脚"), QStringLiteral("160"),
         [](const ReportLayout &l) { return l.pageFooter.height; },
         QStringLiteral("“页脚”高 160 毫米，一页放不下：纸上留给它的只有 152 毫米。")},
        {QStringLiteral("页眉"), QStringLiteral("164"),
         [](const ReportLayout &l) { return l.pageHeader.height; }, QString()},
    };
    for (const Case &c : cases) {
        // The snapshot lets a refused edit be checked to change nothing.
        const ReportLayout before = d->layout();
        d->selectItem(bandIndex(*d, c.band));
        m_messages->clear();
        typeHeight(c.typed);
        // An accepted height shows no message and is stored as typed.
        if (c.refusal.isEmpty()) {
            QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->lastText()));
            QCOMPARE(c.height(d->layout()), c.typed.toDouble());
            continue;
        }
        // A refused height shows one message, leaves the layout unchanged and puts the spin box
        // back to the old value.
        QCOMPARE(m_messages->count(), 1);
        QVERIFY2(m_messages->lastText().startsWith(c.refusal), qPrintable(m_messages->lastText()));
        QVERIFY(d->layout() == before);
        QCOMPARE(height->value(), c.height(before));
    }

    // A margin that leaves the 164 mm header no room is refused too.
    auto *top = child<QDoubleSpinBox>(d.get(), "spMarginTop");
    m_messages->clear();
    top->setValue(30);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("“页眉”高 164 毫米")));
    QCOMPARE(d->layout().page.topMargin, 10.0);
    QCOMPARE(top->value(), 10.0);

    // A template file with such a band opens, and says why it cannot print.
    QFile file(templatePath("sttzdgz.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    // The replacement needs this exact attribute text in the shipped template. If it is not there,
    // nothing changes and the warning check below fails.
    xml.replace("kind=\"page-header\" height=\"20\"", "kind=\"page-header\" height=\"500\"");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    // A template with a band too tall for the page still loads. The reason it cannot print appears
    // in the warnings label.
    auto tall = open();
    QVERIFY(tall->loaded());
    QVERIFY(child<QLabel>(tall.get(), "lblWarnings")->text().contains(QStringLiteral("“页眉”高 500 毫米")));
}

void TestReportDesigner::unknownFieldWarns()
{
    auto d = open();
    auto *warnings = child<QLabel>(d.get(), "lblWarnings");
    QVERIFY(warnings->text().isEmpty());
    // Item 1 of the detail band is the field that prints the employee number.
    d->selectItem(bandIndex(*d, QStringLiteral("数据“qkdst_s” 明细")), 1);
    auto *field = child<QComboBox>(d.get(), "cbField");
    field->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field, QStringLiteral("ygxx"));
    // The unknown name is stored as typed, not refused.
    QCOMPARE(d->layout().levels.front().detail.items[1].field, QStringLiteral("ygxx"));
    QVERIFY2(warnings->text().contains(QStringLiteral("ygxx")), qPrintable(warnings->text()));
    // The field prints empty; the rest of the row is there.
    QVERIFY(!documentHas(d->document(), QStringLiteral("001")));
    QVERIFY(documentHas(d->document(), QStringLiteral("张三")));
}

void TestReportDesigner::badTemplate_data()
{
    // An empty content means the test writes no file at all.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << QByteArray() << "不存在";
    // A truncated document. The message is expected to contain the character that introduces a
    // position.
    QTest::newRow("not xml") << QByteArray("<report version=\"1\"><band") << "第";
    QTest::newRow("unknown element")
        << QByteArray("<?xml version=\"1.0\"?>\n<report version=\"1\"><picture/></report>")
        << "<picture>";
}

void TestReportDesigner::badTemplate()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString path = templatePath("bad.xml");
    // The file is written only for a non-empty content. QFile closes it when f leaves this block.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // From the window's button: a message naming the file, and no designer.
    bool opened = false;
    // The hook records whether a designer window would have been opened.
    SetReportDesignerHookForTest([&](TReportDesigner &) { opened = true; });
    // The entry point used by the window's button, with no parent widget.
    EditReportTemplate(nullptr, path, sheetData());
    QVERIFY(!opened);
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("bad.xml")),
             qPrintable(m_messages->lastText()));
    QVERIFY2(m_messages->lastText().contains(expected), qPrintable(m_messages->lastText()));

    // The designer itself refuses to write over it.
    TReportDesigner d(path, sheetData());
    QVERIFY(!d.loaded());
    QVERIFY(!child<QPushButton>(&d, "btnSave")->isEnabled());
    QVERIFY(!d.save());
    // The file is left as it was: an empty comparison for the missing case, where the next line
    // confirms it still does not exist.
    QCOMPARE(readAll(path), content);
    QCOMPARE(QFile::exists(path), !content.isEmpty());
    // A refused save makes no backup either.
    QVERIFY(!QFile::exists(TReportDesigner::backupPath(path)));
}

void TestReportDesigner::closeAsksToSave()
{
    const QByteArray original = readAll(templatePath("104.xml"));
    {
        // No: closes without writing.
        auto d = open("104.xml");
        // Band 0 of this template is its page header, as the reload at the end shows.
        d->selectItem(0, 0);
        typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("明细"));
        // The reply is set before reject(), which asks about the unsaved edit and gets this
        // answer.
        m_messages->answer(IdNo);
        d->reject();
        // Exactly one question was asked, and answering No left the file as it was.
        QCOMPARE(m_messages->texts().size(), 1);
        QCOMPARE(readAll(templatePath("104.xml")), original);
    }
    {
        // Yes: saves, then closes.
        auto d = open("104.xml");
        d->selectItem(0, 0);
        typeInto(child<QLineEdit>(d.get(), "edText"), QStringLiteral("明细"));
        m_messages->answer(IdYes);
        d->reject();
        ReportLayout saved;
        QString error;
        QVERIFY(LoadReportTemplate(templatePath("104.xml"), &saved, &error));
        QCOMPARE(saved.pageHeader.items[0].text, QStringLiteral("明细"));
    }
}

void TestReportDesigner::screenshot()
{
    auto d = open();
    // Selecting the je field fills the property panel for the picture.
    d->selectItem(bandIndex(*d, QStringLiteral("数据“qkdst_s” 明细")), 4);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // A failed save of the grab fails the test. SaveScreenshot below writes a copy only when a
    // screenshot folder is configured.
    QVERIFY(d->grab().save(m_dir->filePath(QStringLiteral("reportdesigner.png"))));
    SaveScreenshot(d.get(), QStringLiteral("reportdesigner"));
}

// QTEST_MAIN constructs the application, which runs the startup functions registered in
// testutil.cpp before any test.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
