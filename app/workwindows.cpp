// riridivu - piece-rate and hourly wage program
#include "workwindows.h"

#include "main.h"

void RegisterWorkWindows()
{
    // Each work window adds its entry here as it is built, e.g.
    //   TFormmain::registerWorkWindow({"TFormgzsc", OpenKind::Window, true,
    //                                  [](QWidget *p) { return new TFormgzsc(p); }});
    // Until then its menu item and navigation button stay disabled.
}
