// riridivu - piece-rate and hourly wage program
#include "buttonrow.h"

#include "clickgate.h"

#include <QSizePolicy>

#include <algorithm>

// With autoDefault off, Enter in a field never falls through to this button. A minimumWidth of 0
// or less leaves the width to Qt.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption,
                        int minimumWidth)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    GateButton(b);
    return b;
}

QPushButton *MakeLookupButton(QWidget *parent, const QString &name)
{
    // MakeButton takes a const char * name, so the QString name is set on the next line instead.
    QPushButton *button = MakeButton(parent, "", QStringLiteral(">>>"));
    button->setObjectName(name);
    button->setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    // Narrow beside its field, yet wide enough for its caption in any font.
    button->setFixedWidth(std::max(36, button->fontMetrics().horizontalAdvance(button->text()) + 10));
    button->hide();
    return button;
}
