#include "PacingPriority.h"

#include <map>
#include <mutex>

#if JUCE_LINUX
    #include <algorithm>
    #include <cerrno>
    #include <sched.h>
    #include <sys/resource.h>
    #include <sys/syscall.h>
    #include <unistd.h>

    #if FIRMFLOW_HAS_SD_BUS
        #include <systemd/sd-bus.h>
    #endif
#endif

namespace
{
#if JUCE_LINUX
// A message thread serves every upload of the process at once: it is raised by the first
// upload and given back what it had by the last, never by one that ends while others stream.
struct MessageThreadShare
{
    int holders = 0;
    bool raised = false;
    int policyBefore = 0;
    int priorityBefore = 0;
};

std::mutex sharesLock;
std::map<juce::int64, MessageThreadShare> shares; // by the message thread's kernel id
#endif

// How far the thread lowers its nice value where that is all the system allows.
constexpr int niceSteps = 5;

// What rtkit grants at most without configuration: a real-time thread may run this long
// without sleeping before the kernel signals it. The upload thread sleeps nearly all the time.
constexpr juce::int64 rtkitTimeLimitUs = 200000;
} // namespace

juce::int64 PacingPriority::thisThreadId() noexcept
{
   #if JUCE_LINUX
    return (juce::int64) syscall (SYS_gettid);
   #else
    return 0;
   #endif
}

PacingPriority::PacingPriority (juce::int64 messageThreadId)
    : messageThread (messageThreadId)
{
   #if JUCE_LINUX
    const auto way = raise (thisThreadId());
    realtime = way != Way::none;

    if (! realtime)
    {
        lowerNiceValue();
        return;
    }

    // The message thread is raised the same way, or not at all: it should not run ahead of
    // other programs where the upload thread itself could not.
    if (messageThread != 0)
        holdsMessageThread = shareMessageThread (way);
   #else
    juce::ignoreUnused (messageThread, holdsMessageThread);
   #endif
}

PacingPriority::~PacingPriority()
{
   #if JUCE_LINUX
    if (! holdsMessageThread)
        return;

    const std::lock_guard<std::mutex> guard (sharesLock);
    auto& share = shares[messageThread];

    if (--share.holders > 0)
        return;

    // Going back down is always allowed, as long as the reset-on-fork flag the raise set stays.
    if (share.raised)
    {
        sched_param param {};
        param.sched_priority = share.priorityBefore;
        sched_setscheduler ((pid_t) messageThread, share.policyBefore | SCHED_RESET_ON_FORK, &param);
    }

    shares.erase (messageThread);
   #endif
}

bool PacingPriority::shareMessageThread (Way way)
{
   #if JUCE_LINUX
    const std::lock_guard<std::mutex> guard (sharesLock);
    auto& share = shares[messageThread];

    // What the message thread had is read only before anyone raised it.
    if (share.holders == 0)
    {
        const auto tid = (pid_t) messageThread;
        sched_param param {};
        share.policyBefore = sched_getscheduler (tid);

        if (share.policyBefore < 0 || sched_getparam (tid, &param) != 0)
        {
            shares.erase (messageThread);
            return false;
        }

        share.priorityBefore = param.sched_priority;
    }

    if (! share.raised)
        share.raised = (way == Way::kernel ? raiseByKernel (messageThread) : raiseByRtkit (messageThread)) != Way::none;

    ++share.holders;
    return true;
   #else
    juce::ignoreUnused (way);
    return false;
   #endif
}

PacingPriority::Way PacingPriority::raise (juce::int64 threadId)
{
    if (const auto way = raiseByKernel (threadId); way != Way::none)
        return way;

    return raiseByRtkit (threadId);
}

PacingPriority::Way PacingPriority::raiseByKernel (juce::int64 threadId)
{
   #if JUCE_LINUX
    // The lowest real-time priority: before every ordinary thread, after anything that truly
    // needs real time. The kernel grants it by capability or by RLIMIT_RTPRIO.
    sched_param param {};
    param.sched_priority = sched_get_priority_min (SCHED_FIFO);

    if (param.sched_priority >= 1 && sched_setscheduler ((pid_t) threadId, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return Way::kernel;
   #else
    juce::ignoreUnused (threadId);
   #endif
    return Way::none;
}

PacingPriority::Way PacingPriority::raiseByRtkit (juce::int64 threadId)
{
   #if JUCE_LINUX && FIRMFLOW_HAS_SD_BUS
    // rtkit serves only processes that bound their real-time threads' running time.
    rlimit limit {};

    if (getrlimit (RLIMIT_RTTIME, &limit) != 0)
        return Way::none;

    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > (rlim_t) rtkitTimeLimitUs)
    {
        limit.rlim_cur = limit.rlim_max = (rlim_t) rtkitTimeLimitUs;

        if (setrlimit (RLIMIT_RTTIME, &limit) != 0)
            return Way::none;
    }

    sd_bus* bus = nullptr;

    if (sd_bus_open_system (&bus) < 0)
        return Way::none;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    const auto result = sd_bus_call_method (bus,
                                            "org.freedesktop.RealtimeKit1",
                                            "/org/freedesktop/RealtimeKit1",
                                            "org.freedesktop.RealtimeKit1",
                                            "MakeThreadRealtime",
                                            &error,
                                            nullptr,
                                            "tu",
                                            (uint64_t) threadId,
                                            (uint32_t) sched_get_priority_min (SCHED_RR));
    sd_bus_error_free (&error);
    sd_bus_flush_close_unref (bus);

    if (result >= 0)
        return Way::rtkit;
   #else
    juce::ignoreUnused (threadId);
   #endif
    return Way::none;
}

void PacingPriority::lowerNiceValue()
{
   #if JUCE_LINUX
    rlimit limit {};

    if (getrlimit (RLIMIT_NICE, &limit) != 0)
        return;

    const auto thread = (id_t) thisThreadId();
    errno = 0;
    const auto current = getpriority (PRIO_PROCESS, thread);

    if (errno != 0)
        return;

    // RLIMIT_NICE r allows nice values down to 20 - r.
    const auto lowestAllowed = 20 - (int) std::min<rlim_t> (limit.rlim_cur, 40);
    const auto wanted = std::max (lowestAllowed, current - niceSteps);

    if (wanted < current)
        setpriority (PRIO_PROCESS, thread, wanted);
   #endif
}
