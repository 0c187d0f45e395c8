#pragma once
// Start-up measurement and tracing, both off unless asked for by the environment.
//
// VIREO_TRACE=1 prints "[trace] <ms> <what>" lines on stderr at the steps of the start
// (engine, application library, first frame, requests, pictures, fonts, routes).
// VIREO_EXIT_WHEN_READY=1 ends the process after the first frame in which a page that
// called reportReady() is on top, its page transition over and its pixels painted; it
// first prints "ready-ms <ms>" on stdout.
// Times count from VIREO_T0_NS (wall-clock nanoseconds since the epoch, set by whoever
// starts the process) when given, else from the engine's start.
#include <QString>

class QNetworkReply;

namespace vireo {

class State;

// Milliseconds since the start (see above).
double startupMs();
bool tracing();
void trace(const QString& what);
// Traces when `reply` is sent, opens a new TLS connection and is answered (path only,
// secrets left out).
void traceRequest(QNetworkReply* reply);

// `page` shows what it was opened for (for the launcher: its services and the shown
// advert). Costs nothing unless VIREO_EXIT_WHEN_READY=1.
void reportReady(State* page);

}  // namespace vireo
