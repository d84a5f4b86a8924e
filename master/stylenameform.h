// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

/// The form the style add and rename dialogs share: one labelled name field and a row with
/// a default button and a button that Enter never presses.
class TStyleNameForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TStyleNameForm)
protected:
    /// label names the field; acceptCaption and rejectCaption are the two buttons, "BitBtn1"
    /// (the default one) and "BitBtn2". The subclass connects them.
    TStyleNameForm(const QString &objectName, const QString &caption, const QString &label,
                   const QString &acceptCaption, const QString &rejectCaption,
                   QWidget *parent);

    QLineEdit *m_edit1 = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_rejectButton = nullptr;
};
