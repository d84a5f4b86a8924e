// riridivu - piece-rate and hourly wage program
#include "stylenameform.h"

#include "drhh.h"
#include <common/clickgate.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds a two-row grid: the label and its edit on row 0, and a row of two buttons spanning both
// columns on row 1. The subclass only connects the buttons and reads m_edit1.
TStyleNameForm::TStyleNameForm(const QString &objectName, const QString &caption,
                               const QString &label, const QString &acceptCaption,
                               const QString &rejectCaption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    auto *nameLabel = new QLabel(label, this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // The limit applies to setText as well as to typing, so a longer name given by a caller is cut
    // to StyleNameMaxLength characters.
    m_edit1->setMaxLength(StyleNameMaxLength);
    m_edit1->setMinimumWidth(240);
    // With the edit as buddy, a mnemonic in the label text moves the focus into the name field.
    nameLabel->setBuddy(m_edit1);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_edit1, 0, 1);

    auto *buttons = new QHBoxLayout;
    m_acceptButton = new QPushButton(acceptCaption, this);
    m_acceptButton->setObjectName(QStringLiteral("BitBtn1"));
    GateButton(m_acceptButton);
    // Enter in the name presses the first button.
    m_acceptButton->setDefault(true);
    m_rejectButton = new QPushButton(rejectCaption, this);
    m_rejectButton->setObjectName(QStringLiteral("BitBtn2"));
    // Without this, focusing the reject button would make it the one Enter presses; this way Enter
    // stays with the accept button.
    m_rejectButton->setAutoDefault(false);
    GateButton(m_rejectButton);
    // The stretch before the two buttons pushes them to the right edge of the row.
    buttons->addStretch(1);
    buttons->addWidget(m_acceptButton);
    buttons->addWidget(m_rejectButton);
    grid->addLayout(buttons, 1, 0, 1, 2);
    // The dialog keeps its size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}
