#pragma once

#include <QString>

class QUrl;

// Whether the desktop names a program that opens files of mimeType: an
// association of the freedesktop.org lists (mimeapps.list, the caches of
// the application folders, the entries' own MimeType lines) or a view entry
// of mailcap, as the desktop's opener consults them.
bool hasDesktopHandler(const QString &mimeType);

// Hands a local file or folder to the desktop's opener; true only where it
// was handed on and a program for its type is known. On Linux the opener
// starts whether or not anything takes the file, and tells no one when
// nothing does.
bool openWithDesktop(const QUrl &url);
