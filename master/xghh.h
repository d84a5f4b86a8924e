// riridivu - piece-rate and hourly wage program
#pragma once

#include "stylenameform.h"

#include <QString>

/// Asks for the new name of a style; its caller does the rename.
class TFormxghh : public TStyleNameForm
{
    Q_OBJECT
public:
    /// What the two buttons return from exec().
    enum Result { Confirmed = 6, Cancelled = 7 };

    explicit TFormxghh(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;
};
