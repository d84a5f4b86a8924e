// riridivu - piece-rate and hourly wage program
#include "buttonrow.h"

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption,
                        int minimumWidth)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    return b;
}
