// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The grid's find dialog: a text, the column to look in, next and previous; it stays open
/// beside the grid while the user steps through the matches.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent = nullptr);

    /// The columns offered after "所有列": grid column and title.
    void setColumns(const QList<QPair<int, QString>> &columns);
    QString text() const;
    /// The grid column chosen, -1 for all columns.
    int column() const;
    void setStatus(const QString &text);

signals:
    void findRequested(const QString &text, int column, bool forward);

private:
    Q_DISABLE_COPY(FindDialog)

    void request(bool forward);

    QLineEdit *m_text = nullptr;
    QComboBox *m_column = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_previous = nullptr;
    QLabel *m_status = nullptr;
};
