// Help windows: general help and topic help.
#pragma once

#include <X11/Intrinsic.h>

// Opens a new topic help window; client is the topic number.
void HelpTopic(Widget w, XtPointer client, XtPointer call);
// Opens a new general help window.
void GeneralHelp();
// Close button of the help windows and the About box: destroys the shell in client.
void GHelpOK_CB(Widget w, XtPointer client, XtPointer call);
