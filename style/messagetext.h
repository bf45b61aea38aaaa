#pragma once

class QLabel;
class QMessageBox;
class QScrollArea;
class QWidget;

// The width of the program's message boxes, before the display scale.
constexpr int MessageBoxWidth = 400;

// The text of a message box as every box of the program shows it: whole,
// wrapped, selectable and copyable, in an area as wide as given and as tall
// as the text needs, at least minHeight and at most maxHeight, beyond which
// it scrolls. A word wider than the area scrolls sideways. The label goes
// into the area; returns the area's height.
int showMessageText(QScrollArea *area, QLabel *label, int width, int minHeight, int maxHeight);

// The height a message box's text may take on the screen the box shows on,
// when the rest of the box (title bar, margins, buttons) takes boxRest.
int messageTextRoom(const QWidget *box, int boxRest);

// A QMessageBox shows its text like the program's own message box, as wide
// as it. Every QMessageBox of the program gets this as it is first shown:
// this file installs the filter that does so when the application starts.
void fitMessageBox(QMessageBox *box);
