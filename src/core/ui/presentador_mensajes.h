#pragma once
// The message service's questions on screen: message boxes, text and file questions as Qt's dialogues
// over the active window. Installed by the program (and the test programs) at start.
void instalarPresentadorMensajes();
