#pragma once

#include <functional>
#include <vector>

class QString;

// Prints the median and slowest of times beside the limit they are held to
// (none where limitMs is 0: the work's whole time, off the window's thread),
// with what came out.
void againstLimit(const QString &name, std::vector<double> times, double limitMs,
                  const QString &outcome);

// Prints the read time of layout files that make the section markup parser
// work hard, and of a large layout of editor pages, each with its outcome
// (read or refused), for those whose name ("layout " and the file's) wanted
// answers true for.
void benchLayoutFiles(const std::function<bool(const QString &)> &wanted);

// Prints what the pictures of layouts cost: the lists of layouts filled at
// start-up from ten shared files, a reading of four photos built, shown and
// exported, and a layout of three 4096 x 4096 pictures read; each with its
// outcome and the growth of the process's peak memory.
void benchLayoutPictures(const std::function<bool(const QString &)> &wanted);

// Prints the time startUp (the main window made and closed) takes with the
// user folder free of layouts, then with ten shared layouts of three plain
// 4096 x 4096 pictures and ten of 40 plain photos of 460 x 460 in it.
void benchStartupWithLayouts(const std::function<bool(const QString &)> &wanted,
                             const std::function<void()> &startUp);
// Prints the read time of large layouts (long styles over many line breaks,
// many sections, long titles and texts, a numerologist's layout) with their
// outcome, and for those read, the time to build their Numerology reading
// and its size.
void benchLayoutSizes(const std::function<bool(const QString &)> &wanted);
// Prints, for the section texts that ask the view, the PDF and the section
// editor for the most work (tests/app/hostilelayouts.h), the times to read
// the layout, build a reading, save and print it and open the editor, or
// that it was refused.
void benchLayoutWork(const std::function<bool(const QString &)> &wanted);
// Prints the section markup filter's time on an essay of the editor's and on
// the costliest texts within the filter's bounds, and the time from a key
// typed into the section editor on a 30-page essay to the text stored.
void benchSectionTexts(const std::function<bool(const QString &)> &wanted);
// Prints, side by side for 100 to 2,500 header sections of the personal
// reading beside one section of every other type, whether the reader takes such a layout, and the
// time to build the reading (Calculate's part in the window) and to save it as HTML with its
// pictures embedded, with their sizes; the layouts are built in memory, so that the growth shows
// past what the reader takes.
void benchHeaderSections(const std::function<bool(const QString &)> &wanted);
// Prints, for layouts the reader takes at its bounds (the most sections of
// ten texts, 35 sections of the longest texts in paragraphs or in lines, and
// the most header sections; each with a 16-bit picture of 2,900 x 2,900 as a
// section's own), the time and memory of
// Calculate for the longest names, Save Report (HTML), the joining of four
// such readings for the PDF of all, and the Report Manager opening it.
void benchAtBounds(const std::function<bool(const QString &)> &wanted);

// Prints, each beside its limit, the reading of the layouts folder and the
// main window's start-up (startUp) with eight shared layouts of 40 texts
// past the reader's estimate beside an ordinary one, and the Report
// Manager's opening and its Ok with nothing changed for the five largest
// layouts users make of tests/app/sharedfiles.h, tried before.
void benchSharedFolder(const std::function<bool(const QString &)> &wanted,
                       const std::function<void()> &startUp);
