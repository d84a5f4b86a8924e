// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

/// The form the process-step add and edit dialogs share: the six step fields, the save and
/// return buttons, the pinyin proposal for a typed name and the checks that open a save.
class TStepForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TStepForm)
public:
    QLineEdit *Edit1; // style
    QLineEdit *Edit2; // process number
    QLineEdit *Edit3; // step name
    QLineEdit *Edit4; // unit price
    QLineEdit *Edit5; // pinyin initials
    QLineEdit *Edit6; // unit
    QPushButton *spSkinButton1 = nullptr; // "返回"
    QPushButton *spSkinButton2 = nullptr; // "保存"

    /// Proposes the pinyin initials of the step name; an empty name leaves none.
    void Edit3Change();

protected:
    /// Creates Edit1 to Edit6, in that order and before anything else, so the keyboard order
    /// of each dialog starts with them; the subclass adds its buttons in its own order.
    TStepForm(const QString &objectName, const QString &caption, QWidget *parent);

    /// A button of this form that Enter never presses: Enter belongs to the edits.
    QPushButton *makeButton(const char *name, const QString &caption);
    /// Stops a save with the message of the first empty field of style, number, name, price.
    void checkRequired() const;
    /// Whether the style hh already has a step numbered gxbh.
    static bool stepExists(const QString &hh, const QString &gxbh);
};
