// riridivu - piece-rate and hourly wage program
#pragma once

#include "report.h"
#include "reportrender.h"

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportPageView;

/// The print preview of a report: its pages at a zoom, page navigation, find, page setup,
/// printing, and export to PDF, JPEG, BMP and .xls.
class TReportPreview : public QDialog
{
    Q_OBJECT

public:
    /// Lays the report out at once; the layout and the data are kept for a new page setup.
    TReportPreview(const ReportLayout &layout, const ReportData &data, QWidget *parent = nullptr);
    ~TReportPreview() override;

    const ReportDocument &document() const { return m_document; }
    const ReportLayout &layout() const { return m_layout; }

    /// The page shown, from 0.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    /// 1.0 shows the page at its real size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    enum class Fit { None, Width, Page };
    /// Keeps the zoom fitted to the window as it changes size.
    void setFit(Fit fit);

    /// Looks for the text after the last match, across the pages and round to the start once;
    /// shows the page with the match marked. Not found: a message, and false.
    bool findNext(const QString &text);
    /// Where the last match is on its page (millimetres); empty when there is none.
    QRectF foundRect() const { return m_found; }

    /// Lays the report out again on another paper, margins or columns.
    void applyPageSetup(const ReportPageSetup &setup);

    // The toolbar's actions.
    void printReport();
    void pageSetup();
    void exportPdf();
    void exportJpeg();
    void exportBmp();
    void exportXls();

    // The same without dialogs; a failure shows its reason and gives false.
    bool printTo(QPrinter &printer);
    bool exportPdfTo(const QString &path);
    /// format: "JPEG" or "BMP"; one file per page.
    bool exportImagesTo(const QString &path, const char *format);
    bool exportXlsTo(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TReportPreview)

    void buildUi();
    void relayout();
    void updateView();
    void applyFit();
    void zoomChosen(int index);
    void exportImages(const char *format, const QString &filter, const QString &suffix);
    /// Shows why an output failed, or stoppedText when the user stopped it; gives ok.
    bool finishOutput(bool ok, const QString &error, const QString &stoppedText);

    ReportLayout m_layout;
    ReportData m_data;
    ReportDocument m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    QString m_findText;
    int m_findPage = -1;
    int m_findIndex = -1;
    QRectF m_found;

    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_edPage = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_cbZoom = nullptr;
    QLineEdit *m_edFind = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_btnFirst = nullptr;
    QToolButton *m_btnPrior = nullptr;
    QToolButton *m_btnNext = nullptr;
    QToolButton *m_btnLast = nullptr;
};

/// Gives the window the wanted size, or less where the screen's available area is smaller,
/// and centres it there.
void FitToScreen(QWidget *window, const QSize &wanted);

/// Shows the report in the preview, maximised and modal, until the user closes it. A layout
/// that cannot print shows why instead.
void ShowReportPreview(QWidget *parent, const ReportLayout &layout, const ReportData &data);

/// The page setup dialog: paper, orientation, margins and columns. True when the user chose
/// OK; setup then holds the choice.
bool EditReportPageSetup(QWidget *parent, ReportPageSetup *setup);

/// Tests get the preview instead of its modal loop; an empty function restores the loop.
void SetReportPreviewHookForTest(std::function<void(TReportPreview &preview)> hook);
/// Tests decide which printers there are; an empty function asks the system.
void SetPrinterNamesHookForTest(std::function<QStringList()> hook);
