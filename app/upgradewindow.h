// riridivu - piece-rate and hourly wage program
#pragma once

#include <QWidget>

class QProgressBar;

/// The small window a start shows while it upgrades a database made by an earlier version
/// (which may take a while on years of records): "正在升级数据库，请稍候…" and how far it has
/// come, before the login. It shows at its first progress and holds the wait cursor while it
/// lives.
class TFormupgrade : public QWidget
{
    Q_OBJECT
public:
    explicit TFormupgrade(QWidget *parent = nullptr);
    ~TFormupgrade() override;

    /// Shows the window (the first time) and done of total; keeps it painted.
    void progress(qint64 done, qint64 total);

private:
    QProgressBar *m_bar = nullptr;
    bool m_cursor = false;
};
