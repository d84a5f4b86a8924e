// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
class QPushButton;
class QRadioButton;

/// Backup and restore: a manual backup into a folder, the administrator's restore from a
/// backup file, and the folder of the automatic backup at exit.
class TFormxtbf : public TWorkWindow
{
    Q_OBJECT
public:
    explicit TFormxtbf(QWidget *parent = nullptr);

    /// "备份".
    void spb1Click();
    /// "恢复" (the administrator's only).
    void spb2Click();
    /// "返回".
    void spSkinButton3Click();
    /// "..." of the backup folder: the folder chooser.
    void BitBtn4Click();
    /// "..." of the restore source: the open dialog for a database file.
    void BitBtn5Click();
    /// "选择备份目录": the chooser of the automatic backup folder.
    void BitBtn151Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FormClose() override;

private:
    void FormShow();
    void backup();
    void restore();
    void chooseMode();

    QRadioButton *m_radioButton1 = nullptr;
    QRadioButton *m_radioButton2 = nullptr;
    QRadioButton *m_rb3 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit213 = nullptr;
    QPushButton *m_bitBtn4 = nullptr;
    QPushButton *m_bitBtn5 = nullptr;
    QPushButton *m_spb2 = nullptr;
    bool m_shown = false;
};
