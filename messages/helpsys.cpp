#include "messages/helpsys.h"

void HelpTopic(Widget, XtPointer, XtPointer) {}
void GeneralHelp() {}
void GHelpOK_CB(Widget, XtPointer client, XtPointer) { XtDestroyWidget(static_cast<Widget>(client)); }
void HelpAbout() {}
