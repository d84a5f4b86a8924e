// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;
class QShowEvent;

/// "删除导入日期选择": the import day whose records are to be deleted, today to start with.
/// "确定" closes with 6, "取消" with 7.
class TFormdelrq : public QDialog
{
    Q_OBJECT

public:
    explicit TFormdelrq(QWidget *owner);

    QString dateText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormdelrq)

    QLineEdit *Edit1 = nullptr;
    bool m_shown = false;
};
