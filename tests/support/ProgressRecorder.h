#pragma once

#include "protocol/ProgressClass.h"

#include <functional>
#include <mutex>
#include <vector>

/**
    Records every message a progress sends: the object it named, the value and the text
    then, the thread it ran on and whether that thread held the message-manager lock, and
    optionally how many messages had gone out by then.

    It listens from listenTo() on and never stops: it must outlive the progress (declare it
    first), so that a thread still broadcasting never finds it gone. Messages come on any thread.
*/
class ProgressRecorder final : public SourceChangeBroadcaster::Listener
{
public:
    struct Call
    {
        void* changedObject;
        double progress;
        juce::String text;
        bool onMessageThread;
        bool holdingLock;
        size_t sentThen; // what sentSoFar said; 0 without it
    };

    /** sentSoFar, when given, is asked on each message how many messages had been sent. */
    explicit ProgressRecorder (std::function<size_t()> sentSoFar = {});

    /** Starts recording that progress's messages; message thread. */
    void listenTo (ProgressClass& progress);

    void changeListenerCallback (void* changedObject) override;

    std::vector<Call> calls() const;
    size_t count() const;
    void clear();

    /** The synchronous broadcasts made on another thread (the upload thread's progress). */
    std::vector<Call> fromOtherThreads() const;

    /** The non-empty texts delivered on the message thread, in order, each change once. */
    juce::StringArray texts() const;

    /** Runs on the broadcasting thread after each message from another thread is recorded. */
    std::function<void (const Call&)> onOtherThreadBroadcast;

private:
    std::function<size_t()> sentSoFar;
    ProgressClass* progress = nullptr;
    mutable std::mutex lock; // guards log
    std::vector<Call> log;
};
