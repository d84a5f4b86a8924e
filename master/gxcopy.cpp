// riridivu - piece-rate and hourly wage program
#include "gxcopy.h"

#include <common/dchh.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QVariant>

namespace {

QPointer<TFormgxcopy> g_instance;

/// A text as the database's NOCASE collation compares it: ASCII letters without case.
QString noCaseKey(const QString &text)
{
    QString key = text;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

struct SourceStep
{
    QString gxbh;
    QString gxmc;
    QVariant gxdj;
    QString dw;
};

} // namespace

TFormgxcopy::TFormgxcopy(QWidget *parent)
    : QDialog(parent)
{
    if (!g_instance)
        g_instance = this;
    setObjectName(QStringLiteral("Formgxcopy"));
    setWindowTitle(QStringLiteral("工序拷贝"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(240);
        return e;
    };
    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Edit1 = makeEdit("Edit1");
    Edit3 = makeEdit("Edit3");
    Edit1->installEventFilter(this);
    BitBtn5 = makeButton("BitBtn5", QStringLiteral(">>>"));
    BitBtn1 = makeButton("BitBtn1", QStringLiteral(">>>"));
    spSkinButton6 = makeButton("spSkinButton6", QStringLiteral("复制"));
    spSkinButton2 = makeButton("spSkinButton2", QStringLiteral("返回"));
    BitBtn5->setFixedWidth(44);
    BitBtn1->setFixedWidth(44);
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 1);
    pg1->setValue(0);
    pg1->setTextVisible(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("原型号/名称")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn5, 0, 2);
    grid->addWidget(label(QStringLiteral("拷贝后的新增型号名称为")), 1, 0);
    grid->addWidget(Edit3, 1, 1);
    grid->addWidget(BitBtn1, 1, 2);
    auto *hint = new QLabel(QStringLiteral("(没有可以型号名称可直接输入)"), this);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    hint->setPalette(p);
    grid->addWidget(hint, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSkinButton6);
    buttons->addWidget(spSkinButton2);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 8);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(pg1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn5, &QPushButton::clicked, this, &TFormgxcopy::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormgxcopy::BitBtn1Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormgxcopy::spSkinButton6Click);
    // "返回" only hides: the dialog lives for the whole run.
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormgxcopy::~TFormgxcopy()
{
    if (g_instance == this)
        g_instance = nullptr;
}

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

void TFormgxcopy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->clear();
    Edit3->clear();
    Edit1->setFocus();
}

bool TFormgxcopy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit3->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

/// The ">>>" lookup: every style that has steps, whatever the field holds.
void lookupStyle(QWidget *owner, QLineEdit *field)
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qdchh"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select distinct hh from sgkgx order by hh   "));
    q.open();
    if (PickStyle(owner))
        field->setText(q.asString(QStringLiteral("hh")));
}

} // namespace

void TFormgxcopy::BitBtn5Click()
{
    Guard([this] { lookupStyle(this, Edit1); });
}

void TFormgxcopy::BitBtn1Click()
{
    Guard([this] { lookupStyle(this, Edit3); });
}

void TFormgxcopy::spSkinButton6Click()
{
    Guard([this] {
        if (Edit1->text().isEmpty()) {
            ShowMessage(QStringLiteral("原货号不能为空！"));
            Abort();
        }
        if (Edit3->text().isEmpty()) {
            ShowMessage(QStringLiteral("拷贝后的新增货号不能为空！"));
            Abort();
        }
        const QString source = Edit1->text();
        const QString target = Edit3->text();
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
            if (taken.contains(key)) {
                ++skipped;
                continue;
            }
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
        t.commit();

        ShowMessage(skipped == 0
                        ? QStringLiteral("拷贝成功！")
                        : QStringLiteral("拷贝成功！已有工序%1条未复制").arg(skipped));
        pg1->setValue(0);
    });
}
