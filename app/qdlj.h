// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/folderdialog.h>

/// The folder chooser of the manual backup ("确定路径").
class Tqdljfm : public TFolderDialog
{
    Q_OBJECT
public:
    explicit Tqdljfm(QWidget *parent = nullptr);

    /// The folder chosen, starting at initialFolder; "" when left without choosing.
    static QString Choose(QWidget *parent, const QString &initialFolder);
};
