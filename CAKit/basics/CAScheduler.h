#ifndef CAKIT_BASICS_CASCHEDULER_H
#define CAKIT_BASICS_CASCHEDULER_H

#include <functional>
#include <unordered_map>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CATimer.h"

namespace CAKit {

// The process-wide timer service. The main loop calls update(dt) once a tick;
// every target that is not paused has its timers advanced, target by target in
// the order the targets got their first timer, and the due ones fire.
//
// Threads: the timer table belongs to the main thread; nothing else touches
// it. Worker threads hand work to the main thread with performInMainThread,
// whose queue update() drains at its start. A call of pauseTarget or
// resumeTarget from another thread is handed over the same way (the scheduler
// must already exist: getScheduler() is for the main thread).
//
// The class operations that only look at or remove timers (unschedule,
// unscheduleAllForTarget, unscheduleEverything, isScheduled) never create the
// singleton: without one there are no timers. That keeps CAObject's destructor
// safe before the scheduler exists and after destroyScheduler().
class CAScheduler : public CAObject
{
public:
    // The singleton, created on first use (on the main thread).
    static CAScheduler* getScheduler();
    // Removes every timer and destroys the singleton; the next getScheduler()
    // makes a fresh one. Called during an update, the old scheduler lives on
    // until that update returns. Functions queued with performInMainThread are
    // kept for the next scheduler.
    static void destroyScheduler();

    static void schedule(SEL_SCHEDULE selector, CAObject* target, float interval,
                         unsigned int repeat = kCCRepeatForever, float delay = 0.0f, bool paused = false);
    static void scheduleForever(SEL_SCHEDULE selector, CAObject* target, float interval, bool paused = false);
    static void unschedule(SEL_SCHEDULE selector, CAObject* target);
    static void unscheduleAllForTarget(CAObject* target);
    static void unscheduleEverything();
    static bool isScheduled(SEL_SCHEDULE selector, CAObject* target);

    // Thread-safe, callable from any thread: fn runs on the main thread at the
    // start of the next CAScheduler::update, functions in the order they were
    // queued. A function queued while the queue is being run waits for the
    // next update.
    static void performInMainThread(std::function<void()> fn);

    // Operations on the singleton (main thread).
    CATimer* addTimer(SEL_SCHEDULE selector, CAObject* target, float interval,
                      unsigned int repeat, float delay, bool paused);
    void removeTimer(SEL_SCHEDULE selector, CAObject* target);
    void removeAllTimersOfTarget(CAObject* target);
    void removeAllTimers();
    bool hasTimer(SEL_SCHEDULE selector, CAObject* target);
    void pauseTarget(CAObject* target);
    void resumeTarget(CAObject* target);
    bool isTargetPaused(CAObject* target);

    // One tick: runs the functions queued with performInMainThread, then
    // advances and fires the timers.
    virtual void update(float dt) override;

    // Number of targets that have timers.
    unsigned long getTargetCount() const { return m_targetTable.size(); }

private:
    CAScheduler();
    virtual ~CAScheduler();

    friend class CATimer;
    struct TargetEntry;

    TargetEntry* findEntry(CAObject* target) const;
    // Removes this very timer, when it is still scheduled (a used-up timer).
    void removeTimerInstance(CATimer* timer);
    void removeTimerAt(TargetEntry* entry, unsigned long index);
    void unlinkAndFree(TargetEntry* entry);
    // pauseTarget and resumeTarget; handed to the main thread when called
    // from another.
    void setTargetPaused(CAObject* target, bool paused);
    static void runMainThreadQueue();

    std::unordered_map<CAObject*, TargetEntry*> m_targetTable;
    // Creation order of the entries: an intrusive doubly linked list.
    TargetEntry* m_pFirstEntry;
    TargetEntry* m_pLastEntry;
    TargetEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateLocked;
    // destroyScheduler() ran inside update(): free at the end of the update.
    bool m_bDestroyPending;
};

} // namespace CAKit

#endif
