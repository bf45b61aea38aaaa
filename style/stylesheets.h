#pragma once

#include <QString>

// The hand-written "Chocolate" scheme. folder is the images folder, ending
// with a path separator; the sheets refer to pictures as url(folder + "/x.png").
namespace StyleSheets {

// Sheet index of the Chocolate scheme, 0 to 13. Sheet 7 belongs to no scheme
// and is empty here; see progressBarSheet().
QString chocolateSheet(int index, const QString &folder);

// Sheet 7 of every scheme: the progress bars, never re-tinted.
QString progressBarSheet();

// The file dialogs' sheet, set on each dialog itself: whichever window opens
// one, its lists, headers and fields read in cream on the scheme's dark
// colours, not in the platform's dark text on the opener's dark background.
QString fileDialogSheet();

} // namespace StyleSheets
