/*
 * Dispatches the calling thread's pending Qt events, returning without waiting when there are
 * none.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
