// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QShowEvent;
class TDbGrid;

/// "批量添加加班工资": the same overtime entry for every employee ticked in the list.
class TFormxzpljb : public QDialog
{
    Q_OBJECT

public:
    explicit TFormxzpljb(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbgrid1; }

signals:
    /// A batch was saved: the overtime entry list has new rows.
    void saved();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormxzpljb)

    void FormShow();
    /// 查询, also on every change of the name or department filter.
    void BitBtn1Click();
    /// 批量保存
    void BitBtn3Click();
    void amountChanged();

    QLineEdit *m_edit1 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    TDbGrid *m_dbgrid1 = nullptr;
    QLineEdit *m_edit15 = nullptr;
    QLineEdit *m_edit16 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLineEdit *m_edit5 = nullptr;
    QLineEdit *m_edit6 = nullptr;
    QLineEdit *m_edit7 = nullptr;
    bool m_shown = false;
    bool m_keepAmount = false;
};
