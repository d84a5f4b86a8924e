// riridivu - piece-rate and hourly wage program
#pragma once

#include <app/main.h>
#include <app/dialog.h>
#include <app/login.h>
#include <app/mmlr1fm.h>
#include <common/brdateform.h>
#include <common/finddialog.h>
#include <data/sharedquery.h>
#include <entry/delrq.h>
#include <entry/qczd.h>
#include <entry/sgxg.h>
#include <master/gxgzsgk.h>
#include <master/tcygsz.h>
#include <master/xghh.h>
#include <master/xgjzgx.h>
#include <master/xgtc.h>
#include <master/xgyg.h>
#include <master/xzccsz.h>
#include <master/xzhh.h>
#include <master/xzjzgx.h>
#include <master/xzyg.h>
#include <reporting/report.h>
#include <reporting/reportdesigner.h>
#include <reporting/reportpreview.h>
#include <wages/jshz.h>
#include <wages/kqsz.h>
#include <wages/plgz.h>
#include <wages/qkgz.h>
#include <wages/xgjs.h>
#include <wages/xgkq.h>
#include <wages/xgxsgz.h>
#include <wages/xgxzgz.h>
#include <wages/xzpljb.h>

#include <QMap>
#include <QString>

#include <functional>

/// Makes one dialog with parent as its parent.
using DialogMaker = std::function<QWidget *(QWidget *parent)>;

/// Every dialog of the program by class, made with the main window as parent: those of the
/// windows, the shell and the report layer, and those the main window opens from its registry.
inline QMap<QString, DialogMaker> ProgramDialogs()
{
    // Each fixed entry news its dialog with p as parent, so p deletes it unless the caller deletes
    // it first. TFormxgkq gets an empty ListedRow and TFormxgxzgz a leading 0. Tloginfm
    // static_casts p to TFormmain, so this map must only be used with the main window as parent.
    QMap<QString, DialogMaker> out{
        {"TFormxgkq", [](QWidget *p) { return new TFormxgkq(ListedRow(), p); }},
        {"TFormsgxg", [](QWidget *p) { return new TFormsgxg(p); }},
        {"TFormxzyg", [](QWidget *p) { return new TFormxzyg(p); }},
        {"TFormxgyg", [](QWidget *p) { return new TFormxgyg(p); }},
        {"TFormqczd", [](QWidget *p) { return new TFormqczd(p); }},
        {"TFormdelrq", [](QWidget *p) { return new TFormdelrq(p); }},
        {"TFormxzhh", [](QWidget *p) { return new TFormxzhh(p); }},
        {"TFormxghh", [](QWidget *p) { return new TFormxghh(p); }},
        {"TFormxzjzgx", [](QWidget *p) { return new TFormxzjzgx(p); }},
        {"TFormxgjzgx", [](QWidget *p) { return new TFormxgjzgx(p); }},
        {"TFormgxgzsgk", [](QWidget *p) { return new TFormgxgzsgk(p); }},
        {"TFormtcygsz", [](QWidget *p) { return new TFormtcygsz(p); }},
        {"TFormxgtc", [](QWidget *p) { return new TFormxgtc(p); }},
        {"TFormxzccsz", [](QWidget *p) { return new TFormxzccsz(p); }},
        {"TFormqkgz", [](QWidget *p) { return new TFormqkgz(p); }},
        {"TFormkqsz", [](QWidget *p) { return new TFormkqsz(p); }},
        {"TFormplgz", [](QWidget *p) { return new TFormplgz(p); }},
        {"TFormjshz", [](QWidget *p) { return new TFormjshz(p); }},
        {"TFormxzpljb", [](QWidget *p) { return new TFormxzpljb(p); }},
        {"TFormxgjs", [](QWidget *p) { return new TFormxgjs(p); }},
        {"TFormxgxsgz", [](QWidget *p) { return new TFormxgxsgz(p); }},
        {"TFormxgxzgz", [](QWidget *p) { return new TFormxgxzgz(0, p); }},
        {"TDialogfm", [](QWidget *p) { return new TDialogfm(p); }},
        {"Tloginfm", [](QWidget *p) { return new Tloginfm(static_cast<TFormmain *>(p)); }},
        {"TBrDateForm", [](QWidget *p) { return new TBrDateForm(p); }},
        {"FindDialog", [](QWidget *p) { return new FindDialog(p); }},
        {"Tmmlr1_fm", [](QWidget *p) { return new Tmmlr1_fm(p); }},
        {"TReportPreview",
         [](QWidget *p) {
             // The preview's layout is loaded from the template file in the source tree and shown
             // with empty ReportData; the result of LoadReportTemplate is not checked.
             ReportLayout layout;
             LoadReportTemplate(QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml"), &layout,
                                nullptr);
             return new TReportPreview(layout, ReportData(), p);
         }},
        {"TReportDesigner",
         [](QWidget *p) {
             // Unlike the preview, the designer takes the template path itself rather than a
             // loaded layout, again with empty data.
             return new TReportDesigner(QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml"),
                                        ReportData(), p);
         }},
    };
    // The registry adds the dialogs the main window opens. Only entries that have a create
    // function and are of kind Dialog are taken; windows and entries without a maker are left out.
    const auto &registry = TFormmain::workWindows();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        // QMap::insert overwrites, so a registry entry whose key matches a fixed entry above
        // replaces that entry's maker.
        if (it->create && it->kind == OpenKind::Dialog)
            out.insert(it.key(), it->create);
    }
    // The map is keyed by class name, so callers that iterate it get the dialogs in key order, not
    // in the order written above.
    return out;
}

