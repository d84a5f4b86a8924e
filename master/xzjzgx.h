// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

/// The five edits that the base-step add and edit dialogs share, with the pinyin initials
/// proposed from the name as it is typed.
class TBaseStepForm : public QDialog
{
    Q_OBJECT

public:
    QLineEdit *edit2() const { return m_edit2; }
    QLineEdit *edit3() const { return m_edit3; }
    QLineEdit *edit4() const { return m_edit4; }
    QLineEdit *edit5() const { return m_edit5; }
    QLineEdit *edit6() const { return m_edit6; }

protected:
    TBaseStepForm(const QString &objectName, const QString &caption, QWidget *owner);

    /// The row under the edits that takes the dialog's buttons.
    QHBoxLayout *buttonRow() const { return m_buttons; }
    QPushButton *addButton(const QString &name, const QString &caption);
    void clearEdits();
    /// Number and name must not be blank: the message, the focus on the field, a silent end.
    void requireNumberAndName();

    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLineEdit *m_edit5 = nullptr;
    QLineEdit *m_edit6 = nullptr;

private:
    Q_DISABLE_COPY(TBaseStepForm)

    void Edit3Change(const QString &text);

    QHBoxLayout *m_buttons = nullptr;
};

/// The base-step add dialog "新增": saves one step after another, numbering them
/// automatically when "启用自动生成" is ticked, and stays open.
class TFormxzjzgx : public TBaseStepForm
{
    Q_OBJECT

public:
    explicit TFormxzjzgx(QWidget *owner);

    QCheckBox *cb1() const { return m_cb1; }

    /// Empties the edits and, with automatic numbering ticked, fills in the next number.
    void ini();

signals:
    /// A step was saved and the lists qjzgx and qxzgx were opened again on the whole
    /// catalogue; the grids over them must refresh.
    void saved();

private:
    Q_DISABLE_COPY(TFormxzjzgx)

    /// "保存"
    void BitBtn1Click();
    /// "重填"
    void BitBtn3Click();
    void cb1Click(bool checked);

    QCheckBox *m_cb1 = nullptr;
};

/// Opens the add dialog as the catalogue window and the batch add do: edits emptied, the
/// check box set from the setting strautobh, reset, shown modally, freed. afterSave runs
/// after every save (to refresh the caller's grid).
void OpenBaseStepAdd(QWidget *owner, const std::function<void()> &afterSave = {});
