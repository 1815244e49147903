/*
 * Posts each effect as a custom Qt event to the queue object itself and runs it when that object's
 * thread delivers the event; the release before posting pairs with the acquire on delivery, both
 * on the event's address.
 */
#include "runs/EffectQueue.h"

#include "runs/HandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace {

QEvent::Type EffectEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class EffectEvent : public QEvent
{
public:
    explicit EffectEvent(std::function<void()> apply)
        : QEvent(EffectEventType()), m_apply(std::move(apply))
    {
    }
    void apply() const { m_apply(); }

private:
    std::function<void()> m_apply;
};

} // namespace

void EffectQueue::post(std::function<void()> effect)
{
    auto *event = new EffectEvent(std::move(effect));
    // Must precede postEvent: from then on Qt owns the event and may already have deleted it.
    HandOverRelease(event);
    QCoreApplication::postEvent(this, event);
}

bool EffectQueue::event(QEvent *event)
{
    // Before the event's type is read: another thread may have built it.
    HandOverAcquire(event);
    if (event->type() != EffectEventType())
        return QObject::event(event);
    static_cast<const EffectEvent *>(event)->apply();
    return true;
}
