// SIGTERM and SIGINT (what batch systems send at their time limit, and Ctrl-C): the
// first one asks the run to end at the next increment end as the signal file's QUIT
// does; a second one ends the run at once with the end texts.
//   installTerminationSignals  blocks both signals in the calling thread and every thread
//                              it starts later, and waits for them on a thread of its own
//   terminationRequested       a first signal has come
// Call once, before any other thread is started.
#pragma once

namespace kovran {

using SecondSignalFn = void (*)();
void installTerminationSignals(SecondSignalFn atOnce);
bool terminationRequested();

}  // namespace kovran
