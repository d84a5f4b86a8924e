// riridivu - piece-rate and hourly wage program
#include "workwindows.h"

#include "csh.h"
#include "main.h"
#include "user.h"
#include "xtbf.h"
#include "yhsqgl.h"
#include "zxbz.h"

#include <entry/drgz.h>
#include <entry/gzlr2.h>
#include <entry/gzlr3.h>
#include <entry/mthzcx.h>
#include <entry/sglr.h>
#include <master/ccjegl.h>
#include <master/dyzl.h>
#include <master/hhgl.h>
#include <master/jzgxcx.h>
#include <master/sgkgxcx.h>
#include <master/ygcx.h>
#include <wages/cjclhz.h>
#include <wages/gzkk.h>
#include <wages/gzsc.h>
#include <wages/jbgzlr.h>
#include <wages/jsgzcx.h>
#include <wages/khhzcx.h>
#include <wages/xsgz.h>
#include <wages/xzgzgl.h>
#include <wages/ygclhz.h>
#include <wages/ygkqcx.h>

namespace {

// window<W> builds the entry for a plain work window: the class name as text, OpenKind::Window,
// the flag set to true, and a factory that creates W with the given parent. The three dialogs
// below are written out in full because this helper always sets OpenKind::Window and true.
template <class W>
WorkWindowEntry window(const char *className)
{
    // The name is passed as text, so a misspelt or mismatched name still compiles. The window is
    // then registered under the wrong name, and the rule stated in RegisterWorkWindows applies to
    // the item that should open it.
    return {QString::fromLatin1(className), OpenKind::Window, true,
            [](QWidget *parent) -> QWidget * { return new W(parent); }};
}

} // namespace

// Each call adds one entry. Twenty-three classes are registered through window<W> as work windows,
// and three are registered as dialogs with their entries written out.
void RegisterWorkWindows()
{
    // A menu item or navigation button stays disabled until its window is registered here.
    TFormmain::registerWorkWindow(window<TFormjzgxcx>("TFormjzgxcx"));
    TFormmain::registerWorkWindow(window<TFormhhgl>("TFormhhgl"));
    TFormmain::registerWorkWindow(window<TFormsgkgxcx>("TFormsgkgxcx"));
    TFormmain::registerWorkWindow(window<TFormygcx>("TFormygcx"));
    TFormmain::registerWorkWindow(window<TFormgzsc>("TFormgzsc"));
    TFormmain::registerWorkWindow(window<TFormgzlr2>("TFormgzlr2"));
    TFormmain::registerWorkWindow(window<Tuserfm>("Tuserfm"));
    TFormmain::registerWorkWindow(window<Tyhsqglfm>("Tyhsqglfm"));
    TFormmain::registerWorkWindow(window<TFormxtbf>("TFormxtbf"));
    TFormmain::registerWorkWindow(window<TFormcsh>("TFormcsh"));
    TFormmain::registerWorkWindow(window<TFormzxbz>("TFormzxbz"));
    TFormmain::registerWorkWindow(window<TFormsglr>("TFormsglr"));
    TFormmain::registerWorkWindow(window<TFormgzlr3>("TFormgzlr3"));
    TFormmain::registerWorkWindow(window<TFormygkqcx>("TFormygkqcx"));
    TFormmain::registerWorkWindow(window<TFormxzgzgl>("TFormxzgzgl"));
    TFormmain::registerWorkWindow(window<TFormccjegl>("TFormccjegl"));
    // The workbook import of steps and employees: a dialog behind a hidden menu item.
    TFormmain::registerWorkWindow({QStringLiteral("TFormdyzl"), OpenKind::Dialog, true,
                                   [](QWidget *parent) -> QWidget * {
                                       // The factory returns the dialog as a plain QWidget;
                                       // OpenKind::Dialog in the entry is what tells the main
                                       // window it is a dialog.
                                       return new TFormdyzl(parent);
                                   }});
    // The piece-work import leaves an open work window open.
    TFormmain::registerWorkWindow({QStringLiteral("TFormdrgz"), OpenKind::Dialog, false,
                                   [](QWidget *parent) -> QWidget * {
                                       // Of the three dialogs registered here, only this entry
                                       // passes false as the third field.
                                       return new TFormdrgz(parent);
                                   }});
    // Same shape as the workbook import: a dialog with the flag set to true.
    TFormmain::registerWorkWindow({QStringLiteral("TFormmthzcx"), OpenKind::Dialog, true,
                                   [](QWidget *parent) -> QWidget * {
                                       return new TFormmthzcx(parent);
                                   }});
    // The remaining windows use the same helper as the first group.
    TFormmain::registerWorkWindow(window<TFormgzkk>("TFormgzkk"));
    TFormmain::registerWorkWindow(window<TFormjbgzlr>("TFormjbgzlr"));
    TFormmain::registerWorkWindow(window<TFormjsgzcx>("TFormjsgzcx"));
    TFormmain::registerWorkWindow(window<TFormxsgz>("TFormxsgz"));
    TFormmain::registerWorkWindow(window<TFormygclhz>("TFormygclhz"));
    TFormmain::registerWorkWindow(window<TFormcjclhz>("TFormcjclhz"));
    TFormmain::registerWorkWindow(window<TFormkhhzcx>("TFormkhhzcx"));
}
