// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/folderdialog.h>

/// The folder chooser of the automatic backup at exit ("自动备份路径选择").
class TFormqdlj2 : public TFolderDialog
{
    Q_OBJECT
public:
    explicit TFormqdlj2(QWidget *parent = nullptr);

    /// The folder chosen, starting at initialFolder; "" when left without choosing.
    static QString Choose(QWidget *parent, const QString &initialFolder);
};
