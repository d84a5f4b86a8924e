// riridivu - piece-rate and hourly wage program
#include "gxcopy.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/enterkeys.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// A QPointer, so it also becomes null by itself when the dialog is destroyed.
QPointer<TFormgxcopy> g_instance;

/// A text as the database's NOCASE collation compares it: ASCII letters without case.
QString noCaseKey(const QString &text)
{
    QString key = text;
    // Only A to Z are lowered, by adding 32 to the code, e.g. 'A' (65) to 'a' (97); every other
    // character keeps its case.
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

// One step of the source style as read; the price stays a QVariant so the insert can tell a price
// that is present from an invalid one and bind null for the latter.
struct SourceStep
{
    QString gxbh;
    QString gxmc;
    QVariant gxdj;
    QString dw;
};

} // namespace

// The first dialog created claims g_instance, and later ones leave it as it is. Enter in Edit1
// moves focus to Edit3 through eventFilter.
TFormgxcopy::TFormgxcopy(QWidget *parent)
    : TStylePairDialog(QStringLiteral("Formgxcopy"), QStringLiteral("工序拷贝"),
                       QStringLiteral("拷贝后的新增型号名称为"), parent)
{
    if (!g_instance)
        g_instance = this;
    Edit1->installEventFilter(this);
    spSkinButton6 = addButton("spSkinButton6", QStringLiteral("复制"));
    spSkinButton2 = addButton("spSkinButton2", QStringLiteral("返回"));
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    // Range 0 to 1 with value 0 shows an empty bar until a copy sets the range to its number of
    // steps.
    pg1->setRange(0, 1);
    pg1->setValue(0);
    pg1->setTextVisible(false);
    // The progress bar sits under the buttons, closer to the bottom edge.
    formLayout()->setContentsMargins(16, 14, 16, 8);
    formLayout()->addWidget(pg1);

    connect(spSkinButton6, &QPushButton::clicked, this, &TFormgxcopy::spSkinButton6Click);
    // "返回" only hides: the dialog lives for the whole run.
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormgxcopy::~TFormgxcopy()
{
    if (g_instance == this)
        g_instance = nullptr;
}

// Creates a dialog only when none exists; its constructor registers it in g_instance, which is
// then returned.
TFormgxcopy *TFormgxcopy::instance()
{
    if (!g_instance) {
        auto *created = new TFormgxcopy(nullptr);
        // Without an owner nothing else frees it; the run's end does.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, created,
                             [created] { delete created; });
    }
    return g_instance;
}

// Every showing starts with both names empty and the focus on the source style.
void TFormgxcopy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->clear();
    Edit3->clear();
    FocusField(Edit1);
}

bool TFormgxcopy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed here, so they never reach the dialog's own key handling;
        // other keys pass on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FocusField(Edit3);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads all steps of the source, then the numbers the target already holds, inserts in one
// transaction the steps the target lacks, and lastly leaves the target with exactly one x_hhb row.
// An Abort or an exception ends the copy inside Guard.
void TFormgxcopy::spSkinButton6Click()
{
    Guard([this] {
        const QString source = RequireKey(Edit1, QStringLiteral("原货号不能为空！"));
        const QString target = RequireKey(Edit3, QStringLiteral("拷贝后的新增货号不能为空！"));
        // Compared the NOCASE way, "a100" and "A100" count as the same style and are refused.
        if (noCaseKey(source) == noCaseKey(target)) {
            ShowMessage(QStringLiteral("不能拷贝到同一型号！"));
            Abort();
        }

        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select * from sgkgx where hh= :hh "));
        qcx.setText(QStringLiteral("hh"), source);
        qcx.open();
        if (qcx.isEmpty()) {
            qcx.close();
            ShowMessage(QStringLiteral("原货号不存在！"));
            Abort();
        }
        // The source is read in full first, since qcx is then reused for the target's numbers.
        QList<SourceStep> steps;
        for (qcx.first(); !qcx.eof(); qcx.next()) {
            steps.append({qcx.asString(QStringLiteral("gxbh")),
                          qcx.asString(QStringLiteral("gxmc")), qcx.value(QStringLiteral("gxdj")),
                          qcx.asString(QStringLiteral("dw"))});
        }

        // The target's numbers as the database compares them (NOCASE): those are not copied,
        // so a style never holds a number twice.
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select gxbh from sgkgx where hh= :hh "));
        qcx.setText(QStringLiteral("hh"), target);
        qcx.open();
        QSet<QString> taken;
        for (qcx.first(); !qcx.eof(); qcx.next())
            taken.insert(noCaseKey(qcx.asString(QStringLiteral("gxbh"))));
        qcx.close();

        pg1->setRange(0, int(steps.size()));
        pg1->setValue(0);
        int skipped = 0;
        Transaction t;
        SharedQuery &qins = dbhouse().query(QStringLiteral("qins"));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const SourceStep &s = steps.at(i);
            pg1->setValue(int(i + 1));
            const QString key = noCaseKey(s.gxbh);
            // For example, with the target holding "01" and the source holding "01" and "02", only
            // "02" is inserted and skipped ends at 1.
            if (taken.contains(key)) {
                ++skipped;
                continue;
            }
            // Recording each copied key also skips a number that the source itself holds twice,
            // with or without a difference in case.
            taken.insert(key);
            qins.close();
            qins.clearSql();
            qins.addSql(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh,dw)"));
            qins.addSql(QStringLiteral(" values(:hh,:gxbh,:gxmc,:gxdj,:pyzjh,:dw)"));
            qins.setText(QStringLiteral("hh"), target);
            qins.setText(QStringLiteral("gxbh"), s.gxbh);
            qins.setText(QStringLiteral("gxmc"), s.gxmc);
            if (s.gxdj.isValid())
                qins.setDouble(QStringLiteral("gxdj"), s.gxdj.toDouble());
            else
                qins.setNull(QStringLiteral("gxdj"));
            qins.setText(QStringLiteral("pyzjh"), PinyinInitials(s.gxmc));
            qins.setText(QStringLiteral("dw"), s.dw);
            qins.exec();
        }
        // Deleting and then inserting leaves one x_hhb row for the target whether or not it had
        // one before.
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_hhb where hh= :hh "));
        qup.setText(QStringLiteral("hh"), target);
        qup.exec();
        qins.close();
        qins.clearSql();
        qins.addSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
        qins.setText(QStringLiteral("hh"), target);
        qins.exec();
        // One commit covers the steps and the x_hhb row together.
        t.commit();

        ShowMessage(skipped == 0
                        ? QStringLiteral("拷贝成功！")
                        : QStringLiteral("拷贝成功！已有工序%1条未复制").arg(skipped));
        pg1->setValue(0);
    });
}
