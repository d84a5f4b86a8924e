// riridivu - piece-rate and hourly wage program
#pragma once

#include "report.h"
#include "reportrender.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QShowEvent;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class ReportDesignerPreview;

/// The report designer: edits the bands and items of a template file with a live preview of
/// the report on the current data, undo, and save with a backup copy of the old file.
class TReportDesigner : public QDialog
{
    Q_OBJECT

public:
    /// Loads the template; when it cannot be read, loadError() says why and the designer
    /// refuses to save, so the file is never overwritten.
    TReportDesigner(const QString &templatePath, const ReportData &data,
                    QWidget *parent = nullptr);
    ~TReportDesigner() override;

    QString templatePath() const { return m_path; }
    bool loaded() const { return m_loadError.isEmpty(); }
    QString loadError() const { return m_loadError; }
    const ReportLayout &layout() const { return m_layout; }
    /// The preview's document, laid out again after every change.
    const ReportDocument &document() const { return m_document; }
    bool isModified() const { return m_modified; }
    int undoDepth() const { return int(m_undo.size()); }

    /// Selects a band (in the order of the tree) and, item >= 0, one of its items.
    void selectItem(int band, int item = -1);
    /// Where the path of the backup copy of a template goes.
    static QString backupPath(const QString &templatePath);

    // The buttons' actions.
    void addLabel();
    void addField();
    void addLine();
    void deleteItem();
    void addGroup();
    void removeGroup();
    void undo();
    /// Keeps the old file as the backup and writes the layout; false (with a message) on
    /// failure or when the template could not be loaded.
    bool save();

    /// Closing with changes asks whether to save them first.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TReportDesigner)

    /// A band of the layout with its place, as the tree lists it.
    struct BandEntry
    {
        QString caption;
        ReportBand *band = nullptr;
        ReportLevel *level = nullptr; // nullptr: a page band
        int group = -1;               // group bands: the group's index in its level
    };

    void buildUi();
    void collectBands();
    void collectLevel(ReportLevel &level, const QString &prefix);
    void rebuildTree(int band, int item);
    void selectionChanged();
    void loadEditors();
    void loadPageEditors();
    void refreshPreview();
    void fitPreview();
    /// Before a change: keeps the layout for undo. Repeated edits of one editor of the same
    /// item are one step.
    void beginChange(const QString &key = QString());
    void endChange(bool structural);
    void itemEdited(const QString &key);
    void bandEdited();
    void pageEdited();
    void addItem(const ReportItem &item);
    QStringList fieldChoices(const BandEntry &entry) const;
    ReportItem *currentItem();
    int currentBand() const;
    int currentItemIndex() const;
    QString itemCaption(const ReportItem &item) const;

    QString m_path;
    QString m_loadError;
    ReportLayout m_layout;
    ReportData m_data;
    ReportDocument m_document;
    std::vector<ReportLayout> m_undo;
    QString m_lastKey;
    bool m_modified = false;
    bool m_loading = false;
    QList<BandEntry> m_bands;

    QTreeWidget *m_tree = nullptr;
    QGroupBox *m_itemBox = nullptr;
    QLabel *m_lblKind = nullptr;
    QLineEdit *m_edText = nullptr;
    QComboBox *m_cbField = nullptr;
    QComboBox *m_cbFormat = nullptr;
    QDoubleSpinBox *m_spX = nullptr;
    QDoubleSpinBox *m_spY = nullptr;
    QDoubleSpinBox *m_spW = nullptr;
    QDoubleSpinBox *m_spH = nullptr;
    QComboBox *m_cbFontFamily = nullptr;
    QDoubleSpinBox *m_spFontSize = nullptr;
    QCheckBox *m_chkBold = nullptr;
    QComboBox *m_cbAlign = nullptr;
    QLineEdit *m_edBorders = nullptr;
    QGroupBox *m_bandBox = nullptr;
    QDoubleSpinBox *m_spBandHeight = nullptr;
    QCheckBox *m_chkRepeat = nullptr;
    QComboBox *m_cbGroupField = nullptr;
    QComboBox *m_cbPaper = nullptr;
    QCheckBox *m_chkLandscape = nullptr;
    QDoubleSpinBox *m_spMargins[4] = {};
    QSpinBox *m_spPage = nullptr;
    QLabel *m_lblPages = nullptr;
    QLabel *m_lblWarnings = nullptr;
    QLabel *m_lblStatus = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnUndo = nullptr;
    QList<QWidget *> m_editing;
    QScrollArea *m_scroll = nullptr;
    ReportDesignerPreview *m_preview = nullptr;
};

/// Opens the designer on a template, modal, with the data its preview shows. A template that
/// cannot be read is named in a message and the designer does not open.
void EditReportTemplate(QWidget *parent, const QString &templatePath, const ReportData &data);

/// Tests get the designer instead of its modal loop; an empty function restores the loop.
void SetReportDesignerHookForTest(std::function<void(TReportDesigner &designer)> hook);
