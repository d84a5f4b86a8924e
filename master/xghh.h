// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;

/// Asks for the new name of a style; its caller does the rename.
class TFormxghh : public QDialog
{
    Q_OBJECT
public:
    /// What the two buttons return from exec().
    enum Result { Confirmed = 6, Cancelled = 7 };

    explicit TFormxghh(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;

private:
    QLineEdit *m_edit1 = nullptr;
};
