#pragma once

#include <QObject>

#include <functional>

// Has the thread this object lives in run what other threads hand it, in the order posted, each
// effect once its turn comes in the event loop. Effects still queued when the object is destroyed
// are dropped, so an effect may refer to the owner of the queue.
//
// Each effect travels in an event that the posting thread builds whole before the hand-over is
// marked for ThreadSanitizer: Qt's event queue is invisible to it, and a functor that Qt itself
// allocated (QMetaObject::invokeMethod) would be allocated after any mark could be set.
class EffectQueue : public QObject
{
public:
    using QObject::QObject;

    // From any thread.
    void post(std::function<void()> effect);

protected:
    bool event(QEvent *event) override;
};
