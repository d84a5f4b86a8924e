// riridivu - piece-rate and hourly wage program
#include "qdlj2.h"

// Chooses the folder of the automatic exit backup: a TFolderDialog with its own name, title and
// double-click hint.
TFormqdlj2::TFormqdlj2(QWidget *parent)
    : TFolderDialog(QStringLiteral("Formqdlj2"), QStringLiteral("自动备份路径选择"), parent)
{
    setHint(QStringLiteral("提示：双击左上边的列表可以选择备份路径！"));
}

QString TFormqdlj2::Choose(QWidget *parent, const QString &initialFolder)
{
    return choose(new TFormqdlj2(parent), initialFolder);
}
