// riridivu - piece-rate and hourly wage program
#include "qdlj.h"

Tqdljfm::Tqdljfm(QWidget *parent)
    : TFolderDialog(QStringLiteral("qdljfm"), QStringLiteral("确定路径"), parent)
{}

QString Tqdljfm::Choose(QWidget *parent, const QString &initialFolder)
{
    return choose(new Tqdljfm(parent), initialFolder);
}
