// riridivu - piece-rate and hourly wage program
#pragma once

#include <QBoxLayout>
#include <QList>
#include <QPushButton>

#include <functional>
#include <initializer_list>

/// Creates one push button as every window's button rows want it: its objectName and caption
/// set, never the dialog's default button (Enter belongs to the fields, not to a button), its
/// input by Enter and by mouse gated (GateButton).
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption,
                        int minimumWidth = 0);

/// A ">>>" lookup button beside an edit: hidden until its edit shows it (AttachFocusButton),
/// it keeps its place in the layout while hidden and never takes the focus from the keyboard.
QPushButton *MakeLookupButton(QWidget *parent, const QString &name);

/// One button of a row: objectName, caption (UTF-8) and the window's handler.
template <class W>
struct ButtonDef
{
    const char *name;
    const char *caption;
    void (W::*handler)();
};

/// Adds a row of named buttons to layout, in order, each connected to its handler on owner.
/// The buttons are children of parent (owner when none is given); returns them in order.
template <class W>
QList<QPushButton *> AddButtonRow(QBoxLayout *layout, W *owner,
                                  std::initializer_list<ButtonDef<W>> defs,
                                  int minimumWidth = 0, QWidget *parent = nullptr)
{
    QList<QPushButton *> buttons;
    for (const ButtonDef<W> &d : defs) {
        QPushButton *b = MakeButton(parent ? parent : owner, d.name, QString::fromUtf8(d.caption),
                                    minimumWidth);
        QObject::connect(b, &QPushButton::clicked, owner, d.handler);
        if (layout)
            layout->addWidget(b);
        buttons.append(b);
    }
    return buttons;
}
