#include "CAKit/basics/CAScheduler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace CAKit {

// The timers of one target, in the order they were added, each retained. The
// entries also form a doubly linked list in the order they were created, which
// is the order update() visits them in.
struct CAScheduler::TargetEntry
{
    std::vector<CATimer*> timers;
    CAObject* target = nullptr;
    // Position of the timer being advanced; signed, so that removing the timer
    // at position 0 while it runs can step back to -1.
    long timerIndex = 0;
    CATimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    TargetEntry* prev = nullptr;
    TargetEntry* next = nullptr;
};

namespace {

std::atomic<CAScheduler*> s_pScheduler(nullptr);
// The main thread: the one that runs static initialisation, before main().
const std::thread::id s_mainThreadId = std::this_thread::get_id();

struct MainThreadQueue
{
    std::mutex mutex;
    std::vector<std::function<void()>> functions;
    // Written under the mutex; read without it so an idle tick takes no lock.
    // A function queued just as the flag is read waits for the next tick.
    std::atomic<bool> pending{false};
};

MainThreadQueue& mainThreadQueue()
{
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

bool isMainThread()
{
    return std::this_thread::get_id() == s_mainThreadId;
}

} // namespace

CAScheduler* CAScheduler::getScheduler()
{
    CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire);
    if (scheduler == nullptr)
    {
        scheduler = new CAScheduler();
        s_pScheduler.store(scheduler, std::memory_order_release);
    }
    return scheduler;
}

void CAScheduler::destroyScheduler()
{
    CAScheduler* scheduler = s_pScheduler.exchange(nullptr, std::memory_order_acq_rel);
    if (scheduler == nullptr)
    {
        return;
    }
    scheduler->removeAllTimers();
    if (scheduler->m_bUpdateLocked)
    {
        // Called from a selector: the update in progress frees the scheduler
        // when it returns.
        scheduler->m_bDestroyPending = true;
        return;
    }
    scheduler->release();
}

CAScheduler::CAScheduler()
    : m_pFirstEntry(nullptr)
    , m_pLastEntry(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
    , m_bUpdateLocked(false)
    , m_bDestroyPending(false)
{
}

CAScheduler::~CAScheduler()
{
    removeAllTimers();
    while (m_pFirstEntry != nullptr)
    {
        unlinkAndFree(m_pFirstEntry);
    }
    CAScheduler* self = this;
    s_pScheduler.compare_exchange_strong(self, nullptr);
}

void CAScheduler::schedule(SEL_SCHEDULE selector, CAObject* target, float interval,
                           unsigned int repeat, float delay, bool paused)
{
    getScheduler()->addTimer(selector, target, interval, repeat, delay, paused);
}

void CAScheduler::scheduleForever(SEL_SCHEDULE selector, CAObject* target, float interval, bool paused)
{
    getScheduler()->addTimer(selector, target, interval, kCCRepeatForever, 0.0f, paused);
}

void CAScheduler::unschedule(SEL_SCHEDULE selector, CAObject* target)
{
    if (CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire))
    {
        scheduler->removeTimer(selector, target);
    }
}

void CAScheduler::unscheduleAllForTarget(CAObject* target)
{
    if (CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire))
    {
        scheduler->removeAllTimersOfTarget(target);
    }
}

void CAScheduler::unscheduleEverything()
{
    if (CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire))
    {
        scheduler->removeAllTimers();
    }
}

bool CAScheduler::isScheduled(SEL_SCHEDULE selector, CAObject* target)
{
    CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire);
    return scheduler != nullptr && scheduler->hasTimer(selector, target);
}

void CAScheduler::performInMainThread(std::function<void()> fn)
{
    if (!fn)
    {
        return;
    }
    MainThreadQueue& queue = mainThreadQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.functions.push_back(std::move(fn));
    queue.pending.store(true, std::memory_order_release);
}

void CAScheduler::runMainThreadQueue()
{
    MainThreadQueue& queue = mainThreadQueue();
    if (!queue.pending.load(std::memory_order_acquire))
    {
        return;
    }
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        batch.swap(queue.functions);
        queue.pending.store(false, std::memory_order_relaxed);
    }
    // Run outside the lock: a function may queue further ones (they wait for
    // the next update) or schedule timers.
    for (auto& fn : batch)
    {
        fn();
    }
}

CAScheduler::TargetEntry* CAScheduler::findEntry(CAObject* target) const
{
    auto it = m_targetTable.find(target);
    return it == m_targetTable.end() ? nullptr : it->second;
}

void CAScheduler::unlinkAndFree(TargetEntry* entry)
{
    if (entry->prev != nullptr) entry->prev->next = entry->next;
    else m_pFirstEntry = entry->next;
    if (entry->next != nullptr) entry->next->prev = entry->prev;
    else m_pLastEntry = entry->prev;
    m_targetTable.erase(entry->target);
    // Timers still listed (only from the destructor's last sweep) go too.
    std::vector<CATimer*> timers;
    timers.swap(entry->timers);
    delete entry;
    for (auto it = timers.rbegin(); it != timers.rend(); ++it)
    {
        (*it)->m_pScheduler = nullptr;
        (*it)->release();
    }
}

CATimer* CAScheduler::addTimer(SEL_SCHEDULE selector, CAObject* target, float interval,
                               unsigned int repeat, float delay, bool paused)
{
    if (selector == nullptr || target == nullptr)
    {
        return nullptr;
    }
    delay = std::max(delay, kCCMinimumTimerInterval);
    interval = std::max(interval, kCCMinimumTimerInterval);

    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
    {
        entry = new TargetEntry();
        entry->timers.reserve(10);
        entry->target = target;
        entry->paused = paused;
        entry->prev = m_pLastEntry;
        if (m_pLastEntry != nullptr) m_pLastEntry->next = entry;
        else m_pFirstEntry = entry;
        m_pLastEntry = entry;
        m_targetTable.emplace(target, entry);
    }
    // Set on every call: a salvaged entry may be met again by a new object at
    // the address of a destroyed target.
    target->m_bHadTimers = true;

    for (CATimer* timer : entry->timers)
    {
        if (timer->getSelector() == selector)
        {
            timer->setInterval(interval);
            return timer;
        }
    }

    // The creator's reference becomes the array's.
    CATimer* timer = new CATimer(target, selector, interval, repeat, delay);
    timer->m_pScheduler = this;
    entry->timers.push_back(timer);
    return timer;
}

void CAScheduler::removeTimerAt(TargetEntry* entry, unsigned long index)
{
    CATimer* timer = entry->timers[index];
    if (timer == entry->currentTimer && !entry->currentTimerSalvaged)
    {
        // The timer is running its own step: it stays alive until it returns.
        timer->retain();
        entry->currentTimerSalvaged = true;
    }
    entry->timers.erase(entry->timers.begin() + index);
    if (entry == m_pCurrentTarget && entry->timerIndex >= static_cast<long>(index))
    {
        // The timer after the removed one moves into its place; don't skip it.
        --entry->timerIndex;
    }
    timer->m_pScheduler = nullptr;
    timer->release();

    if (entry->timers.empty())
    {
        if (entry == m_pCurrentTarget)
        {
            m_bCurrentTargetSalvaged = true;
        }
        else
        {
            unlinkAndFree(entry);
        }
    }
}

void CAScheduler::removeTimer(SEL_SCHEDULE selector, CAObject* target)
{
    if (selector == nullptr || target == nullptr)
    {
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
    {
        return;
    }
    for (unsigned long i = 0; i < entry->timers.size(); ++i)
    {
        if (entry->timers[i]->getSelector() == selector)
        {
            removeTimerAt(entry, i);
            return;
        }
    }
}

void CAScheduler::removeTimerInstance(CATimer* timer)
{
    TargetEntry* entry = findEntry(timer->getTarget());
    if (entry == nullptr)
    {
        return;
    }
    auto it = std::find(entry->timers.begin(), entry->timers.end(), timer);
    if (it != entry->timers.end())
    {
        removeTimerAt(entry, static_cast<unsigned long>(it - entry->timers.begin()));
    }
}

void CAScheduler::removeAllTimersOfTarget(CAObject* target)
{
    if (target == nullptr)
    {
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
    {
        return;
    }
    if (entry->currentTimer != nullptr && !entry->currentTimerSalvaged
        && std::find(entry->timers.begin(), entry->timers.end(), entry->currentTimer) != entry->timers.end())
    {
        entry->currentTimer->retain();
        entry->currentTimerSalvaged = true;
    }
    std::vector<CATimer*> timers;
    timers.swap(entry->timers);
    if (entry == m_pCurrentTarget)
    {
        // Timers the running selector adds from now on are still reached.
        entry->timerIndex = -1;
        m_bCurrentTargetSalvaged = true;
    }
    else
    {
        unlinkAndFree(entry);
    }
    for (auto it = timers.rbegin(); it != timers.rend(); ++it)
    {
        (*it)->m_pScheduler = nullptr;
        (*it)->release();
    }
}

void CAScheduler::removeAllTimers()
{
    TargetEntry* entry = m_pFirstEntry;
    while (entry != nullptr)
    {
        // Removing one target frees at most that entry, so its successor stays
        // valid.
        TargetEntry* next = entry->next;
        removeAllTimersOfTarget(entry->target);
        entry = next;
    }
}

bool CAScheduler::hasTimer(SEL_SCHEDULE selector, CAObject* target)
{
    if (selector == nullptr || target == nullptr)
    {
        return false;
    }
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
    {
        return false;
    }
    for (CATimer* timer : entry->timers)
    {
        if (timer->getSelector() == selector)
        {
            return true;
        }
    }
    return false;
}

void CAScheduler::setTargetPaused(CAObject* target, bool paused)
{
    if (!isMainThread())
    {
        // A worker thread (the HTTP client) pauses or resumes its client's
        // pump: the table is the main thread's, so the call is handed over.
        performInMainThread([target, paused]() {
            if (CAScheduler* scheduler = s_pScheduler.load(std::memory_order_acquire))
            {
                scheduler->setTargetPaused(target, paused);
            }
        });
        return;
    }
    if (TargetEntry* entry = findEntry(target))
    {
        entry->paused = paused;
    }
}

void CAScheduler::pauseTarget(CAObject* target)
{
    setTargetPaused(target, true);
}

void CAScheduler::resumeTarget(CAObject* target)
{
    setTargetPaused(target, false);
}

bool CAScheduler::isTargetPaused(CAObject* target)
{
    TargetEntry* entry = findEntry(target);
    return entry != nullptr && entry->paused;
}

void CAScheduler::update(float dt)
{
    if (m_bUpdateLocked)
    {
        // A selector that ticks the scheduler again gets nothing.
        return;
    }
    // Locked before the handed-over functions run: one of them may destroy
    // the scheduler (freed when this update returns) or tick it again.
    m_bUpdateLocked = true;
    runMainThreadQueue();

    TargetEntry* entry = m_pFirstEntry;
    while (entry != nullptr)
    {
        m_pCurrentTarget = entry;
        m_bCurrentTargetSalvaged = false;

        if (!entry->paused)
        {
            // The count is re-read after every step: selectors add and remove
            // timers of this target while it runs.
            for (entry->timerIndex = 0; entry->timerIndex < static_cast<long>(entry->timers.size());
                 ++entry->timerIndex)
            {
                entry->currentTimer = entry->timers[entry->timerIndex];
                entry->currentTimerSalvaged = false;
                entry->currentTimer->update(dt);
                if (entry->currentTimerSalvaged)
                {
                    entry->currentTimerSalvaged = false;
                    entry->currentTimer->release();
                }
                entry->currentTimer = nullptr;
            }
        }

        // The next entry is read only now: entries before and after this one
        // may have come or gone while it ran.
        TargetEntry* next = entry->next;
        if (m_bCurrentTargetSalvaged && entry->timers.empty())
        {
            unlinkAndFree(entry);
        }
        entry = next;
    }

    m_pCurrentTarget = nullptr;
    m_bCurrentTargetSalvaged = false;
    m_bUpdateLocked = false;
    if (m_bDestroyPending)
    {
        release();
    }
}

} // namespace CAKit
