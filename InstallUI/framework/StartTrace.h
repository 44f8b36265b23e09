// Time stamps of the program's start, for the start-up benchmark's breakdown. Off unless the
// environment variable INSTALLUI_START_TRACE names a file when the program starts; off, a mark
// costs one test of a flag.
//
// On, every mark appends one line to that file:
//   mark <system time, 100 ns units> <the mark's own cost, 100 ns> <committed private KiB> <step>
// and 300 ms after the first paint of a dialog two lines say which modules are loaded and where
// the private memory is:
//   modules <the file names of the modules loaded by then>
//   memory <total KiB> <thread stacks KiB> <threads> <heaps KiB> <heaps>
#pragma once

namespace fw {

void StartMark(const wchar_t* step);

// The first paint of a dialog has ended: arms the memory line (once per run).
void StartTraceFirstPaint();

// The system time in 100 ns units, the clock of the marks (precise where the system has it).
unsigned long long SystemTime100ns();

}  // namespace fw
