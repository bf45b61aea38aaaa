#pragma once

class QString;

// Records the threads of lumaro_trial printing a long reading to PDF, every
// 50 ms as the trial's watcher samples them, once on a quiet machine and once
// beside eight busy loops, into folder/pdf-quiet.txt and folder/pdf-busy.txt:
// the charge rule's tests replay them. False, with a word on standard error,
// when a recording failed. Where other work runs on the machine, give the
// recording the machine to itself in a session of its own:
//   setsid sh -c 'echo -20 >/proc/self/autogroup; exec build/bin/lumaro_bench
//       --record-charge tests/data/filetrial'
//
// From the child's start to the print's end. The format, one record a line,
// times in microseconds:
//   c <cores>                    the machine's cores
//   a <id> <start> <end> <start cpu> <end cpu> <caption>
//                                each action up to the print, on the
//                                samples' clock, with the child's stamps of
//                                the tree's CPU time
//   s <clock> <cpu>              a snapshot and the tree's CPU time; the
//                                lines below are its own
//   p <pid> <cpu>                every process of the tree, with its own CPU
//                                time (of ended threads too)
//   t <tid> <on a core> <waiting>  a thread of the process above, by what it
//                                added since the last snapshot (all of it
//                                when new); absent when it added nothing
bool recordCharge(const QString &folder);
