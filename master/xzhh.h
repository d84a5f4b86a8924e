// riridivu - piece-rate and hourly wage program
#pragma once

#include "stylenameform.h"

/// Adds style names to the style list one after another; the dialog stays open after a save.
class TFormxzhh : public TStyleNameForm
{
    Q_OBJECT
public:
    explicit TFormxzhh(QWidget *parent = nullptr);

    /// "保存": replaces every row of the typed name by one new row.
    void BitBtn1Click();

signals:
    /// A name was saved; the list behind the dialog should be reloaded.
    void saved();
};
