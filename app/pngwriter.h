#pragma once

#include <QtGlobal>

class QImage;
class QIODevice;

// A PNG encoder for the large pictures the program exports (a full page of
// a chart runs to 36 million pixels): horizontal strips of the picture are
// filtered and compressed on all cores at once, into one zlib stream as a
// single-threaded encoder would make it, so any PNG reader takes the file.
// An opaque picture is written as RGB, one with transparency as RGBA.
namespace PngWriter {

// zlib's run-length coding instead of a level: a filtered row of flat
// colour, what a chart is mostly made of, is runs of one byte, which it
// codes as tightly as zlib's default level, and it spends no time looking
// for longer matches, which a photograph hardly has. Next to zlib's fastest
// level it takes a sixth less work on a page with a photograph (made some
// 20 % larger) and makes a chart some 20 % smaller (lumaro_bench "chart png
// levels"). The work counts: the trial of a template limits the processor
// time of writing its export picture on all cores together.
constexpr int RunLengths = -1;
constexpr int DefaultLevel = RunLengths;

// Writes image to device at the given zlib level (0 to 9, or RunLengths);
// false when the image is null or the device took less than all of it.
bool write(const QImage &image, QIODevice *device, int level = DefaultLevel);

} // namespace PngWriter
