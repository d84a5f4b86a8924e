// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// The rights editor: grants an operator main functions and sub-functions, or revokes them.
class Tyhsqglfm : public TWorkWindow
{
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget *parent = nullptr);

    /// "授权": the main function or the sub-function chosen, by the list entered last.
    void SB1Click();
    /// "全部授权": every catalogue function.
    void sb2Click();
    /// "撤消": the function chosen in the granted list.
    void SB3Click();
    /// "全部撤消": every right of the operator.
    void SB4Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ListKind { None, Main, Sub, Granted };

    void FormShow();
    void ComboBox1Change();
    void reopenGranted();
    void fillMain();
    void fillSub();
    void fillGranted();
    void enterList(ListKind kind);
    /// The code chosen, or the message "代号不能为空！" and a silent end.
    QString requireCode();
    void grantMain(bool fromButton);
    void grantSub(bool fromButton);

    QComboBox *m_comboBox1 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QListWidget *m_look1 = nullptr;
    QListWidget *m_look3 = nullptr;
    QListWidget *m_look2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_sb1 = nullptr;
    QPushButton *m_sb2 = nullptr;
    QPushButton *m_sb3 = nullptr;
    QPushButton *m_sb4 = nullptr;
    ListKind m_active = ListKind::None;
    bool m_shown = false;
};
