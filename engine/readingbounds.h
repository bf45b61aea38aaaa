#pragma once

#include "layouts/reportsetting.h"

#include <QList>

// The largest reading any person can get with a report layout: how many
// entries of its own each section can show, whatever the name, the dates
// and the calculator, and a way to have the readings, built through their
// usual entry points, show every section that large.
//
// An entry of a section is one text the section shows by its number: a row
// of a list section, the one text of a single section, a transit or a
// celebrity. The general text (entry 0 of most sections), which stands once
// beside them, is not counted.
namespace ReadingBounds {

// The most entries a section of type type (an id of itemNames()[kind]) shows
// for any person under either calculator; 0 for sections that show none of
// their own and for ids the readings do not know. The celebrity sections
// depend on the readings database loaded at the time of the call.
int maxEntries(ReportKind kind, int type);

// The entries a section whose count varies from person to person shows
// under Widest when the person's own are fewer: maxEntries(kind, type)
// entries that people do get. Empty for the sections that always show
// maxEntries of their own.
QList<int> widestEntries(ReportKind kind, int type);

// The entries of its own, ascending, that a section of type type can show
// for some person under some calculator and its options: the numbers the
// engine's rules can make for it, as the item's entries that hold their
// texts. The general entry (see hasGeneralEntry) is not among them, though a
// section may show it for a number that has no text (Minor Personality for a
// short name without consonants). An entry
// outside them is never shown, whatever it holds. The celebrity sections
// depend on the readings database loaded at the time of the call.
QList<int> reachableEntries(ReportKind kind, int type);

// Whether entry 0 of a section holds its general text rather than the text of
// a number (a celebrity section's entry 0 is the first celebrity's).
bool hasGeneralEntry(ReportKind kind, int type);

// A copy of layout in which every entry of each section with texts of its own
// beside its general text holds the longest of the texts of its reachable
// entries, the general entry keeping its own: whatever entries a reading
// shows hold the longest text any person can be shown. A text that no
// reading shows chooses nothing, however long. An item with fewer than repItem::EntryCount entries
// gets that many.
reportSetting longestTexts(const reportSetting &layout);

// While one exists, every reading by layout writes each section with
// maxEntries entries: the person's own where they are that many, else
// widestEntries, and the sections that a calculator, an age or the person's
// numbers leave out show as well. It holds for every thread of the process.
class Widest
{
public:
    Widest();
    ~Widest();
    Widest(const Widest &) = delete;
    Widest &operator=(const Widest &) = delete;

    static bool active();
};

} // namespace ReadingBounds
