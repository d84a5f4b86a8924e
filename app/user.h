// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
class QPushButton;
class TDbGrid;

/// The operator window: adds, edits and deletes operators and changes passwords.
class Tuserfm : public TWorkWindow
{
    Q_OBJECT
public:
    explicit Tuserfm(QWidget *parent = nullptr);

    /// What the edits stand for: browsing the current operator, a new one, or a change of it.
    enum class Mode { Browse, Insert, Edit };
    Mode mode() const { return m_mode; }

    /// "新增": a new operator.
    void spSkinButton1Click();
    /// "修改": lets the code and the name be edited; refused for the built-in administrator.
    void BitBtn2Click();
    /// "删除": deletes the current operator and its rights after a question.
    void BitBtn3Click();
    /// "取消": drops what was typed.
    void BitBtn6Click();
    /// "保存": checks, asks for the password where one is set, and saves.
    void BitBtn1Click();
    /// "密码修改": changes the password of the operator shown, given its old one.
    void N1Click();
    /// "返回".
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void save();
    /// "用户重复，请重新输入!": the typed row is dropped.
    void refuseDuplicate();
    void startInsert();
    /// Back to browsing: the edits show the current operator.
    void browse();
    void showCurrent();
    void setEditable(bool editable);
    /// The code the edits stand for: the stored code of the operator shown or changed, the
    /// typed code (without its blanks) of a new one.
    QString codeShown() const;
    /// The code edit is read-only while it holds the built-in administrator's code.
    void protectCode();
    void rowChanged();
    void reload(const QVariant &rowid = QVariant());

    QLineEdit *m_dbEdit1 = nullptr;
    QLineEdit *m_dbEdit2 = nullptr;
    QLineEdit *m_dbEdit3 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    Mode m_mode = Mode::Browse;
    bool m_modified = false;
    QVariant m_editRowid;
    QString m_selectedCode;
    QString m_shownCode;
    bool m_shown = false;
    bool m_filling = false;
};
