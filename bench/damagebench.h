#pragma once

#include <functional>

class QString;

// Prints what the readers take over damaged and hostile input, one read at
// a time (median, fastest and slowest) with how many inputs were taken: a
// layout file cut at every length, with every bit flipped, with a huge
// count at every offset and randomly damaged; a layout folder of refused
// files; pictures that declare huge sizes; the hostile chart templates of
// the tests, loaded and drawn; a settings file with huge lengths. Rows are
// those whose name ("damaged ", "hostile ") wanted answers true for.
void benchDamagedFiles(const std::function<bool(const QString &)> &wanted);
